#include "readin/directory_tree.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/error_texts.h"
#include "platform/dos.h"
#include "readin/drives.h"
#include "readin/read_in_state.h"
#include "screens/error_display.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"

namespace karto {


namespace {

// Indent of a tree picker's line: 0 at depth 1, then 3, 7, 11 ... blanks, so that
// every directory stands right of its parent. The line (two blanks, the indent,
// the mark and an 8.3 name) must fit the 67 characters of a display name: levels
// deeper than 14 keep the indent of level 14, the last that does.
int TreeIndent(int depth) {
  constexpr int kDeepest = 67 - 2 - 2 - 12;
  return depth <= 1 ? 0 : std::min(3 + 4 * (depth - 2), kDeepest);
}

// One object serves all levels of the recursion. Once full or error is set, every level returns at
// once, without stepping back to its parent.
struct Walk {
  char letter;
  bool buildDisplay;
  int depth = 1;
  bool full = false;
  uint16_t error = 0;  // the read error that broke the walk off
};

// The normal ends of a search: nothing (more) found.
bool SearchEnded(uint16_t error) { return error == dos::kNoMoreFiles || error == dos::kFileNotFound; }

// A directory the walk cannot enter is named, so that the user knows it is missing
// from the catalogue. The message line holds 67 characters: a long path gives way
// at its front.
void ReportLeftOut(const std::string& path, uint16_t error) {
  constexpr std::size_t kLongestPath = 67, kMessageWidth = 67;
  const std::string reason = path.size() > kLongestPath ? "Pfad zu lang" : std::string(ErrorText(error));
  const std::string tail = " nicht eingelesen: " + reason;
  std::string shown = path;
  const std::size_t room = kMessageWidth > tail.size() + 6 ? kMessageWidth - tail.size() : 6;
  if (shown.size() > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  ShowError(shown + tail);
}

// DOS returns the directory of the current drive (0) without letter and leading backslash, so
// letter must be that of the current drive.
std::string CurrentPath(char letter) {
  std::string directory;
  dos::GetCurrentDirectory(0, directory);
  return std::string(1, letter) + ":\\" + directory;
}

void WalkCurrentDirectory(Walk& walk) {
  dos::FindData found;
  uint16_t error = dos::FindFirst("*.*", dos::kDirectory, found);
  while (error == dos::kOk) {
    const bool walkable = found.attributes == dos::kDirectory && !found.name.starts_with('.');
    if (walkable && static_cast<int>(ReadIn().DirectoryList.size()) >= kMaxDirectories) {
      walk.full = true;  // a directory that cannot be taken any more
      return;
    }
    const uint16_t entered = walkable ? dos::ChangeDirectory(found.name) : uint16_t{dos::kOk};
    if (entered != dos::kOk) {
      const std::string here = CurrentPath(walk.letter);
      ReportLeftOut((here.ends_with('\\') ? here : here + "\\") + found.name, entered);
    } else if (walkable) {
      DirectoryEntry entry;
      entry.path = CurrentPath(walk.letter);
      if (walk.buildDisplay) {
        const auto indent = static_cast<std::size_t>(TreeIndent(walk.depth));
        entry.displayName = "  " + std::string(indent, ' ') + "\xFE " + found.name;
      }
      ReadIn().DirectoryList.push_back(std::move(entry));
      ++walk.depth;
      WalkCurrentDirectory(walk);
      if (walk.full || walk.error) return;
    }
    error = dos::FindNext(found);
  }
  if (!SearchEnded(error)) {
    walk.error = error;
    return;
  }
  // Back to the parent once this directory's entries are done.
  if (walk.depth > 1) {
    dos::ChangeDirectory("..");
    --walk.depth;
  }
}

}  // namespace

void ClearDirectoryList() { ReadIn().DirectoryList.clear(); }

uint16_t ReadDirectoryTree(char driveLetter, bool buildDisplay) {
  if (!IsValidDrive(driveLetter)) return 0;
  const int driveNumber = driveLetter - 'A' + 1;
  // A list holding just the root is walked again. The first entry's path tells which drive the
  // list belongs to.
  if (!IsRemovableDrive(driveNumber) && ReadIn().DirectoryList.size() > 1 && !ReadIn().treeStale &&
      ReadIn().DirectoryList.front().path.front() == driveLetter)
    return 0;

  const uint8_t rememberedDrive = dos::GetCurrentDrive();
  std::string rememberedDirectory;
  dos::GetCurrentDirectory(0, rememberedDirectory);
  const std::string remembered =
      std::string(1, static_cast<char>('A' + rememberedDrive)) + ":\\" + rememberedDirectory;
  const auto changeBack = [&] {
    dos::SetCurrentDrive(rememberedDrive);
    dos::ChangeDirectory(remembered);
  };

  // Asked before the current drive is changed, so this exit has nothing to change back.
  if (dos::DiskCapacity(static_cast<uint8_t>(driveNumber)) == -1) {
    ShowErrorText(dos::kNotReady);
    ClearDirectoryList();
    ReadIn().treeStale = true;
    return 0;
  }
  ShowCenteredLine("Beim Verzeichnislesen von Laufwerk " + std::string(1, driveLetter) + ":",
                   kKeyLineRow, Attr(attrInfo));
  const std::string root = std::string(1, driveLetter) + ":\\";
  // Drives count from 0 here but from 1 in DiskCapacity: C: is 2 and 3.
  uint16_t error = dos::SetCurrentDrive(static_cast<uint8_t>(driveNumber - 1));
  if (error == dos::kOk) error = dos::ChangeDirectory(root);
  if (error != dos::kOk) {
    ShowErrorText(error);
    ClearDirectoryList();
    changeBack();
    ReadIn().treeStale = true;
    return 0;
  }
  ClearDirectoryList();
  ReadIn().DirectoryList.push_back({root, root});
  Walk walk{driveLetter, buildDisplay};
  WalkCurrentDirectory(walk);
  changeBack();
  // A walk broken off by a read error does not make the list reusable; one cut off at
  // kMaxDirectories does.
  if (ReadIn().DirectoryList.size() > 1 && !walk.error) ReadIn().treeStale = false;
  if (walk.full) {
    const std::string count = IntToText(kMaxDirectories);
    ShowMessage(count + " Verzeichnisse gefunden. Nur " + count + "werden bearbeitet!",
                Attr(attrAbort));
  }
  return walk.error;
}

}  // namespace karto
