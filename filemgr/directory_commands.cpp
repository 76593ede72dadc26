// Changing directory and drive, the directory tree picker, making and removing
// directories.
#include <algorithm>

#include "screens/help_contexts.h"
#include "screens/error_display.h"
#include "filemgr/bottom_input.h"
#include "filemgr/commands.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "readin/directory_tree.h"
#include "readin/drives.h"
#include "readin/read_in_state.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"
#include "ui/toolkit_state.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr int kTreeRows = 19;

// The drive is passed as a number counted from 1, so 'C' is asked for as 3. The letter and ":\" go
// in front so that the result can be compared with the full paths of DirectoryList.
std::string DriveCurrentDirectory(char letter) {
  std::string directory;
  dos::GetCurrentDirectory(static_cast<uint8_t>(letter - 'A' + 1), directory);
  return std::string(1, letter) + ":\\" + directory;
}

// The tree of a drive the user picks from; nothing when the walk found nothing or
// the user left.
std::optional<std::string> PickFromTree(char letter) {
  ReadDirectoryTree(letter, true);
  // The list is shared, so the letter of its first path is compared as well: a tree of another
  // drive must not be offered as this one's.
  if (ReadIn().DirectoryList.empty() || ReadIn().DirectoryList.front().path.front() != letter) return std::nullopt;
  const int chosen = DirectoryTreePicker(letter, kTreeRows);
  if (chosen == 0) return std::nullopt;
  // The picker counts from 1 because 0 stands for ESC; the answer 1 is element 0.
  return ReadIn().DirectoryList[static_cast<std::size_t>(chosen - 1)].path;
}

// Shows DirectoryList as a scrolling list and returns the number of the entry chosen. cursor_ and
// first_ (the entry on the top row) count from 1, and MoveTo keeps cursor_ between first_ and
// first_ + visible_ - 1. The list must not be empty and must keep its length while Run is active,
// since count_ is taken once.
class TreePicker {
 public:
  TreePicker(char letter, int rows)
      : count_(static_cast<int>(ReadIn().DirectoryList.size())),
        visible_(std::min(rows, count_)),
        current_(DriveCurrentDirectory(letter)) {
    // Stands when the current directory is not in the tree: the cursor then starts on the last
    // entry.
    cursor_ = count_;
    for (int i = 1; i <= count_; ++i)
      if (ReadIn().DirectoryList[static_cast<std::size_t>(i - 1)].path == current_) {
        cursor_ = i;
        break;
      }
    // Leaves five entries above the cursor where it can. With 40 entries and 19 rows, cursor 12
    // gives 7; cursor 30 gives 25, which the clamp cuts to 22 so that the last page is full.
    first_ = cursor_ < 6 || count_ <= 10 ? 1 : cursor_ - 5;
    first_ = std::clamp(first_, 1, std::max(1, count_ - visible_ + 1));
  }

  int Run() {
    OpenWindow(1, 2, 80, 24, Attr(attrNormal), false, true);
    WriteAt(1, 22, Attr(attrNormal), "\xC3" + std::string(78, '\xC4') + "\xB4");
    ShowKeyLine(MarkedText("  ~\x11\xD9~-Auswahl  ~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
    int answer = 0;
    for (;;) {
      Draw();
      Toolkit().helpContext = kHelpTreePicker;
      const uint8_t key = ReadKey();
      if (!Toolkit().extendedKey) {
        if (key == kKeyEnter) {
          answer = cursor_;
          break;
        }
        if (key == kKeyEscape) break;
        continue;
      }
      const bool scrolls = count_ > visible_;
      switch (key) {
        // The cursor wraps round the ends only when the whole list fits; a scrolling list stops
        // there.
        case kKeyUp: MoveTo(cursor_ > 1 ? cursor_ - 1 : (scrolls ? 1 : count_)); break;
        case kKeyDown: MoveTo(cursor_ < count_ ? cursor_ + 1 : (scrolls ? count_ : 1)); break;
        case kKeyPgUp: MoveTo(scrolls ? cursor_ - visible_ : 1); break;
        case kKeyPgDn: MoveTo(scrolls ? cursor_ + visible_ : count_); break;
        case kKeyHome: MoveTo(1); break;
        case kKeyEnd: MoveTo(count_); break;
        case kKeyF1: CallHelp(); break;
        default: break;
      }
    }
    CloseWindow();
    return answer;
  }

 private:
  static std::string Shown(int i) {
    const DirectoryEntry& entry = ReadIn().DirectoryList[static_cast<std::size_t>(i - 1)];
    return i == 1 ? entry.displayName.substr(0, 3) : entry.displayName;
  }
  const std::string& PathOf(int i) const {
    return ReadIn().DirectoryList[static_cast<std::size_t>(i - 1)].path;
  }

  void MoveTo(int i) {
    cursor_ = std::clamp(i, 1, count_);
    // Scrolls just far enough: with 19 rows and first_ at 1, going to entry 20 makes first_ 2.
    if (cursor_ < first_) first_ = cursor_;
    if (cursor_ >= first_ + visible_) first_ = cursor_ - visible_ + 1;
  }

  void Draw() const {
    // visible_ is never more than count_, so each row has an entry; the padding wipes what a
    // longer name left there.
    for (int row = 0; row < visible_; ++row) {
      const int i = first_ + row;
      const std::string mark = PathOf(i) == current_ ? "\x10" : " ";
      WriteAt(3, 3 + row, i == cursor_ ? Attr(attrSelected) : Attr(attrNormal),
              mark + PadRight(Shown(i), 70));
    }
    WriteAt(3, 23, Attr(attrNormal), PadRight(PathOf(cursor_), 70));
  }

  const int count_;
  const int visible_;
  const std::string current_;
  int cursor_ = 1;
  int first_ = 1;
};

}  // namespace

bool ChangeDirectory(FileManagerState& state, std::string_view path) {
  std::string target(path);
  if (target.empty()) {
    const char letter = DriveMenu(15, 5, " Wechseln nach: ");
    if (letter == kKeyEscape) return false;
    const std::optional<std::string> chosen = PickFromTree(letter);
    if (!chosen) return false;
    target = *chosen;
  }
  uint16_t error = dos::ChangeDirectory(target);
  // A directory entry's name ends in "\"; only then is a second try without it
  // meaningful (cutting any other last character would change the place).
  if (error != dos::kOk && target.size() > 1 && target.back() == '\\') {
    target.pop_back();
    error = dos::ChangeDirectory(target);
  }
  if (error != dos::kOk) {
    ShowErrorText(error);
    return false;
  }
  // Asked back from DOS, since the path may be relative or name no drive.
  state.currentDrive = dos::GetCurrentDrive();
  return true;
}

bool ChangeDrive(FileManagerState& state) {
  const char letter = DriveMenu(15, 5, " Wechseln nach: ");
  if (letter == kKeyEscape) return false;
  const uint8_t drive = static_cast<uint8_t>(letter - 'A');
  if (dos::DiskCapacity(static_cast<uint8_t>(drive + 1)) == -1) {
    ShowErrorText(dos::kNotReady);
    // The drive gave no capacity, so the tree is dropped and marked stale rather than kept for a
    // later picker.
    ClearDirectoryList();
    ReadIn().treeStale = true;
    return false;
  }
  if (const uint16_t error = dos::ChangeDirectory(std::string(1, letter) + ":")) {
    ShowErrorText(error);
    return false;
  }
  dos::SetCurrentDrive(drive);
  if (drive == state.currentDrive) return false;
  state.currentDrive = drive;
  return true;
}

int DirectoryTreePicker(char driveLetter, int rows) {
  // TreePicker clamps to 1..count_, which an empty list would turn into an invalid range.
  if (ReadIn().DirectoryList.empty()) return 0;
  return TreePicker(driveLetter, rows).Run();
}

std::optional<std::string> ChooseTargetPath(char driveLetter) {
  if (driveLetter < 'A' || driveLetter > 'J') return std::nullopt;
  std::optional<std::string> path = PickFromTree(driveLetter);
  if (!path) return std::nullopt;
  if (path->back() != '\\') *path += '\\';
  // With one diskette drive B: is the same drive as A:, unless the map gives B: a
  // place of its own.
  if (ReadIn().FloppyDriveCount == 1 && path->front() == 'B' && path->find(':') != std::string::npos &&
      !dos::IsDriveMapped(1))
    path->front() = 'A';
  return path;
}

void MakeDirectoryCommand(FileManagerState& state) {
  Toolkit().helpContext = kHelpMakeDirectory;
  const std::optional<std::string> name = BottomInput(60, "Verzeichnisname:", "", kInputPath, false);
  if (!name) return;
  if (const uint16_t error = dos::MakeDirectory(*name)) {
    ShowErrorText(error);
    return;
  }
  // Reached only after success, so a refused name leaves the tree and the panel as they are.
  ReadIn().treeStale = true;
  state.reread = true;
}

void RemoveDirectoryCommand(FileManagerState& state) {
  const char letter = DriveMenu(4, 4, "... von:");
  if (letter == kKeyEscape) return;
  // An unreadable drive leaves no tree to choose from.
  const std::optional<std::string> chosen = PickFromTree(letter);
  if (!chosen) return;
  // The path comes from PickFromTree and not from ChooseTargetPath, which would add a backslash
  // and refuse letters beyond J.
  if (const uint16_t error = dos::RemoveDirectory(*chosen)) {
    ShowErrorText(error);
    return;
  }
  ReadIn().treeStale = true;
  state.reread = true;
}

}  // namespace karto
