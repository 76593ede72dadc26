// Copying, moving, deleting and renaming files of the panel, and the panel mask.
#include <optional>
#include <vector>

#include "screens/help_contexts.h"
#include "screens/error_display.h"
#include "screens/file_name_dialog.h"
#include "filemgr/bottom_input.h"
#include "filemgr/commands.h"
#include "filemgr/file_copy.h"
#include "platform/check_scope.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/screen.h"
#include "readin/directory_tree.h"
#include "readin/drives.h"
#include "readin/read_in_state.h"
#include "ui/ask_choice.h"
#include "ui/file_names.h"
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

// Numbers of this module's own, handed to ShowErrorText in the same way as the DOS error codes.
constexpr uint16_t kSameFile = 99;
constexpr uint16_t kProtectedFile = 203;

bool NoneMarked(const FileManagerState& state) {
  if (state.panel.marked > 0) return false;
  ShowError("Keine Dateien markiert!");
  return true;
}

// The write test before deleting: a file created and deleted again in the
// directory. A user's file of the test name is never touched: the first free name
// of the series is taken.
uint16_t WriteTest() {
  // The names carry no path, so the test runs in the current directory, where the marked files
  // are. If ABCDEFG.TMP is taken, ABCDEF00.TMP to ABCDEF99.TMP follow; with all 101 names in use,
  // n reaches 100 and the test is skipped.
  std::string name = "ABCDEFG.TMP";
  for (int n = 0; FileExists(name); ++n) {
    if (n > 99) return dos::kOk;  // nothing free to test with: go on without the test
    name = "ABCDEF" + TwoDigits(n) + ".TMP";
  }
  dos::Handle handle = dos::kNoHandle;
  if (const uint16_t error = dos::Create(name, 0, handle)) return error;
  // The handle has to be closed before the delete, which would otherwise act on an open file.
  dos::Close(handle);
  return dos::Delete(name);
}

// The copies waiting to go in place together (onto an image) are put there before
// the screen shows how far a copy is, and before every question and message, so
// that no file is seen done that is not on the diskette. False, with the failure
// shown, when one of them could not go.
bool PlaceWaitingCopies() {
  const uint16_t error = dos::PlaceClosedFiles();
  if (error != dos::kOk) ShowErrorText(error);
  return error == dos::kOk;
}

// Deleting needs a diskette that is there and writable.
bool StopsDeleting(uint16_t error) {
  return error == dos::kNotReady || error == dos::kWriteProtected;
}

}  // namespace

// The padding wipes what a longer value left behind, so callers can write one name over another.
void ShowCopyValue(int row, std::string_view text) {
  WriteAt(25, row, Attr(attrNormal), PadRight(text, 50));
}

// Closes the open windows first, so callers need not. Rows 10, 11 and 13 take the values, and row
// 14 stays free for the callers' questions.
void CopyDialog(std::string_view title) {
  CloseAllWindows();
  OpenWindow(5, 7, 75, 17, Attr(attrNormal), true, true);
  WriteAt(6, 8, Attr(attrNormal), CenterText(title, 69));
  WriteAt(7, 10, Attr(attrNormal), "QUELL-Verzeichnis:");
  WriteAt(7, 11, Attr(attrNormal), "ZIEL-Verzeichnis :");
  WriteAt(7, 13, Attr(attrNormal), "Datei            :");
  FillArea(25, 10, 74, 16, Attr(attrNormal), ' ');
  ShowCopyValue(10, CurrentDirectory());
}

void CopyMarkedFiles(FileManagerState& state) {
  if (NoneMarked(state)) return;
  // The dialog goes on every way out, so that the panel stands again.
  struct CloseDialog {
    ~CloseDialog() { CloseAllWindows(); }
  } closeDialog;
  CopyDialog("Dateien kopieren:");
  const char letter = DriveMenu(45, 10, "ZIEL-Laufwerk:");
  if (letter == kKeyEscape) return;
  const std::optional<std::string> target = ChooseTargetPath(letter);
  if (!target) return;
  ShowCopyValue(11, *target);
  ShowKeyLine(MarkedText("~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  const int confirmAnswer = AskChoice(25, 14, "Mit Bestätigung?"_cp, kAnswerYes, 2, false);
  if (confirmAnswer == kAnswerEscape) return;
  const bool confirm = confirmAnswer == kAnswerYes;
  const uint32_t serial = DiskSerialNumber(target->front() - 'A' + 1);

  const std::string directory = CurrentDirectory();
  std::vector<char> buffer;
  int32_t remaining = state.panel.marked;
  // One look at each drive serves the checks and opens of the files copied
  // between two showings of the screen (the copies are written, and the image
  // looked at afresh, as they go in place before it is shown); none lasts across
  // a question or a message, while which the user may change the diskette.
  std::optional<dos::CheckScope> oneLook(std::in_place);
  for (const PanelEntry& entry : state.panel.entries) {
    if (remaining <= 0) break;
    if (!entry.marked || entry.IsDirectory()) continue;
    ShowCopyValue(13, entry.name);
    const std::string source = dos::JoinPath(directory, entry.name);
    const std::string destination = dos::JoinPath(*target, entry.name);
    if (dos::SameFile(source, destination)) {
      oneLook.reset();
      if (PlaceWaitingCopies()) ShowErrorText(kSameFile);
      break;
    }
    if (confirm && FileExists(destination)) {
      oneLook.reset();
      if (!PlaceWaitingCopies()) break;
      const int answer = AskChoice(25, 14, "Überschreiben?"_cp, kAnswerYes, 2, false);
      oneLook.emplace();
      if (answer == kAnswerEscape) break;
      if (answer != kAnswerYes) {
        --remaining;
        continue;
      }
    }
    const CopyResult result = CopyOneFile(source, destination, serial, buffer, Placing::kWithOthers);
    if (result.stage != CopyResult::kDone) {
      oneLook.reset();
      if (PlaceWaitingCopies() && (result.error != dos::kFileNotOpen || result.stage != CopyResult::kOpenSource))
        ShowErrorText(result.error);
      break;
    }
    --remaining;
    // ESC is looked for as often as the screen is shown.
    if (screen::RefreshDue()) {
      oneLook.reset();
      if (!PlaceWaitingCopies() || CheckAbort("Kopieren")) break;
      oneLook.emplace();
    }
  }
  oneLook.reset();
  // After a failure shown above nothing waits any more.
  PlaceWaitingCopies();
  // The panel is not read again: the marks stay for a copy elsewhere.
  state.driveInfo = true;
}

// Moves by renaming, so no data is copied and source and target must be on one drive. That is why
// the target is chosen from the tree of the current directory's drive, with no drive menu.
void MoveMarkedFiles(FileManagerState& state) {
  if (NoneMarked(state)) return;
  const std::string directory = CurrentDirectory();
  const std::optional<std::string> target = ChooseTargetPath(directory.front());
  if (!target) return;
  ShowKeyLine(MarkedText("Datei(en) verschieben ...    ~ESC~-Abbruch"), kKeyLineRow,
              Toolkit().menuNormalAttrs);
  for (std::size_t i = 0; i < state.panel.entries.size() && state.panel.marked > 0; ++i) {
    const PanelEntry& entry = state.panel.entries[i];
    if (!entry.marked) continue;
    const uint16_t error =
        dos::Rename(dos::JoinPath(directory, entry.name), dos::JoinPath(*target, entry.name));
    if (error != dos::kOk) {
      ShowErrorText(error);
      // These errors concern the drive or the target directory and not the single file, so trying
      // the other files would be no use. After another error, such as a name already taken, the
      // loop goes on with the next file.
      if (error == dos::kNotReady || error == dos::kPathNotFound ||
          error == dos::kNotSameDevice || error == dos::kWriteProtected) {
        state.reread = true;
        return;
      }
    }
    // The mark goes after a failed move too: it means "still to do", and the loop runs until none
    // is left.
    state.panel.Unmark(i);
    DrawMarkedCounters(state);
    if (CheckAbort("Verschieben")) return;
  }
  state.reread = true;
}

void DeleteMarkedFiles(FileManagerState& state) {
  if (NoneMarked(state)) return;
  if (AskChoice(25, 14, "Markierte Datei(en) löschen?"_cp, kAnswerYes, 2, true) != kAnswerYes)
    return;
  ShowKeyLine(MarkedText("Beim Löschen...         ~ESC~-Abbruch"_cp), kKeyLineRow,
              Toolkit().menuNormalAttrs);
  if (const uint16_t error = WriteTest(); StopsDeleting(error)) {
    ShowErrorText(error);
    return;
  }
  const std::string directory = CurrentDirectory();
  for (std::size_t i = 0; i < state.panel.entries.size() && state.panel.marked > 0; ++i) {
    const PanelEntry& entry = state.panel.entries[i];
    if (!entry.marked) continue;
    const uint16_t error = dos::Delete(dos::JoinPath(directory, entry.name));
    if (error != dos::kOk && error != dos::kFileNotOpen) {
      ShowError("FEHLER: " + entry.name + std::string(" nicht gelöscht !"_cp));
    }
    state.panel.Unmark(i);
    DrawMarkedCounters(state);
    if (CheckAbort("Löschen"_cp)) return;
  }
  state.reread = true;
}

void RenameEntry(FileManagerState& state, bool directoryWanted) {
  const PanelEntry* entry = state.panel.Current();
  if (entry == nullptr || entry->IsDirectory() != directoryWanted || entry->IsParent()) {
    Beep(80, 15, Toolkit().soundOn);
    return;
  }
  if (!entry->IsDirectory() && (entry->attribute & (dos::kReadOnly | dos::kSystem))) {
    ShowErrorText(kProtectedFile);
    return;
  }
  // The full name is offered, so that the entry can be moved within the drive as
  // well; where it does not fit the field, the name alone (taken relative to the
  // current directory), never a cut one.
  constexpr int kFieldWidth = 60;
  const std::string oldName = dos::JoinPath(CurrentDirectory(), EntryBaseName(*entry));
  const std::string offered = oldName.size() <= kFieldWidth ? oldName : EntryBaseName(*entry);
  Toolkit().helpContext = kHelpRename;
  const std::optional<std::string> newName =
      BottomInput(kFieldWidth, "Neuer Name:", offered, kInputPath, false);
  if (!newName) return;
  const uint16_t error = dos::Rename(oldName, *newName);
  if (error != dos::kOk && error != dos::kFileNotOpen) ShowErrorText(error);
  if (directoryWanted) ReadIn().treeStale = true;
  state.reread = true;
}

void NewMask(FileManagerState& state) {
  Toolkit().helpContext = kHelpPanelMask;
  const std::optional<std::string> typed =
      BottomInput(12, "Neue Suchmaske: ", state.panelMask, kInputUpper, true);
  if (!typed || *typed == state.panelMask) return;
  state.panelMask = typed->find_first_of(":\\") != std::string::npos ? "*.*" : NormalizeMask(*typed);
  state.reread = true;
}

}  // namespace karto
