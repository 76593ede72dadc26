// Finding and deleting files by mask in every directory of a drive.
#include <cstdint>

#include "screens/help_contexts.h"
#include "screens/error_display.h"
#include "filemgr/bottom_input.h"
#include "filemgr/commands.h"
#include "filemgr/file_copy.h"
#include "platform/cp437.h"
#include "platform/dos.h"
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

constexpr uint8_t kSearchAttributes = 0x37;
constexpr int kFirstHitRow = 7;
constexpr int kLastHitRow = 22;

// Counted in 32 bits and summed in 64, so that a large host drive neither wraps
// the count nor turns the bytes negative.
struct SearchTotals {
  int32_t files = 0;
  int64_t bytes = 0;
};

// Used by both commands on each search result: directories and names that begin with a dot are
// neither listed, counted nor deleted.
bool IsHit(const dos::FindData& found) {
  return (found.attributes & dos::kDirectory) == 0 && !found.name.starts_with('.');
}

std::string Totals(const SearchTotals& totals, int width, std::string_view what) {
  return IntToText(totals.files) + " Datei(en) in " + FormatThousands(totals.bytes, width) +
         " Bytes " + std::string(what);
}

enum class PauseAnswer { kGoOn, kEnd, kChangeDirectory };

// Waits until Enter, ESC or F3 is pressed; F1 calls the help and then waits on, other keys are
// ignored. The extended codes are handled first so that they are not taken for plain keys of the
// same value.
PauseAnswer Pause() {
  for (;;) {
    Toolkit().helpContext = kHelpFindOnDrive;
    const uint8_t key = ReadKey();
    if (Toolkit().extendedKey) {
      if (key == kKeyF3) return PauseAnswer::kChangeDirectory;
      if (key == kKeyF1) CallHelp();
      continue;
    }
    if (key == kKeyEnter) return PauseAnswer::kGoOn;
    if (key == kKeyEscape) return PauseAnswer::kEnd;
  }
}

// Covers the hit rows but neither the directory's line on row 5 nor the mask on row 24.
void ClearHitArea() { FillArea(17, 6, 70, 23, Attr(attrNormal), ' '); }

}  // namespace

// Reads the tree of the drive and searches each directory in turn, stopping when the screen is
// full and after a directory that had hits. The totals are shown only when the search runs to its
// end; ESC and F3 leave without them.
void FindOnDrive(FileManagerState& state) {
  CloseAllWindows();
  OpenWindow(1, 2, 80, 24, Attr(attrNormal), false, true);
  WriteAt(2, 3, Attr(attrNormal), CenterText("Datei(en) finden", 78));
  WriteAt(1, 4, Attr(attrNormal), "\xC3" + std::string(78, '\xC4') + "\xB4");
  const char letter = DriveMenu(30, 10, "auf Laufwerk:");
  if (letter == kKeyEscape) return CloseAllWindows();
  Toolkit().helpContext = kHelpPanelMask;
  // A reference into the settings: a mask typed here is offered again next time, while ESC leaves
  // the old one.
  std::string& mask = ManagerSettings().findMask;
  const std::optional<std::string> typed = BottomInput(12, "Suchmaske:", mask, kInputPath, true);
  if (!typed) return CloseAllWindows();
  mask = *typed;
  WriteAt(3, 24, Attr(attrNormal), "[" + mask + "]");
  ReadDirectoryTree(letter, true);
  if (ReadIn().DirectoryList.empty() || ReadIn().DirectoryList.front().path.front() != letter)
    return CloseAllWindows();
  FillArea(2, 5, 79, 5, Attr(attrNormal), ' ');
  ShowKeyLine(MarkedText("~F3~-Verzeichnis wechseln  ~\x11\xD9~-Weiter  ~ESC~-Abbruch"),
              kKeyLineRow, Toolkit().menuNormalAttrs);

  // False when the search is over: ESC, or F3 into the directory shown.
  const auto pauseGoesOn = [&state](const DirectoryEntry& directory) {
    const PauseAnswer answer = Pause();
    if (answer == PauseAnswer::kGoOn) return true;
    CloseAllWindows();
    // With a path given, ChangeDirectory does not read the tree anew, so the list that directory
    // refers into stays as it is. The flag becomes true only if the change succeeded.
    if (answer == PauseAnswer::kChangeDirectory)
      state.reread = ChangeDirectory(state, directory.path);
    return false;
  };
  SearchTotals totals;
  for (const DirectoryEntry& directory : ReadIn().DirectoryList) {
    ClearHitArea();
    WriteAt(2, 5, Attr(attrNormal), CenterText(directory.path, 78));
    int row = kFirstHitRow - 1;
    // Keeps a full screen from being paused on twice. With exactly 16 hits (rows 7 to 22) the
    // pause at the last row clears it and none follows; with 17 the last hit gets a pause of its
    // own.
    bool hitsSincePause = false;
    dos::FindData found;
    for (uint16_t error = dos::FindFirst(dos::JoinPath(directory.path, mask), kSearchAttributes, found);
         error == dos::kOk; error = dos::FindNext(found)) {
      if (!IsHit(found)) continue;
      ++totals.files;
      totals.bytes += found.size;
      ++row;
      hitsSincePause = true;
      const uint32_t stamp = (uint32_t{found.date} << 16) | found.time;
      WriteAt(17, row, Attr(attrNormal),
              PadRight(FormatShortName(found.name, true), 14) + FormatThousands(found.size, 10) +
                  "   " + FormatDateTime(stamp));
      if (row < kLastHitRow) continue;
      hitsSincePause = false;
      if (!pauseGoesOn(directory)) return;
      ClearHitArea();
      row = kFirstHitRow - 1;
    }
    if (hitsSincePause && !pauseGoesOn(directory)) return;
  }
  ShowMessage(Totals(totals, 10, "gefunden."), Attr(attrAbort));
  CloseAllWindows();
}

// Asks for mask, drive and confirmation before the first deletion, so ESC up to there changes no
// file. Afterwards the panel's re-read flag is set on every way out once a file has been counted.
void DeleteOnDrive(FileManagerState& state) {
  CopyDialog("Datei(en) löschen"_cp);
  Toolkit().helpContext = kHelpPanelMask;
  const std::optional<std::string> mask =
      BottomInput(12, "Suchmuster    : ", "*.BAK", kInputPath, true);
  if (!mask) return CloseAllWindows();
  const char letter = DriveMenu(48, 10, "... auf Laufwerk:");
  if (letter == kKeyEscape) return CloseAllWindows();
  ReadDirectoryTree(letter, true);
  if (ReadIn().DirectoryList.empty() || ReadIn().DirectoryList.front().path.front() != letter)
    return CloseAllWindows();
  ShowKeyLine(MarkedText("~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  // No does not stop the command: it means that the hits are deleted without a question each. Only
  // ESC leaves here.
  const int confirmAnswer = AskChoice(25, 14, "... mit Bestätigung?"_cp, kAnswerYes, 2, false);
  if (confirmAnswer == kAnswerEscape) return CloseAllWindows();
  const bool confirm = confirmAnswer == kAnswerYes;

  SearchTotals totals;
  // A break leaves only the search of one directory; this flag ends the walk as well, and the
  // totals are still shown.
  bool aborted = false;
  // The copy of the tree: a deletion never changes it, but the list is shared.
  const std::vector<DirectoryEntry> directories = ReadIn().DirectoryList;
  for (const DirectoryEntry& directory : directories) {
    if (aborted) break;
    ShowCopyValue(11, directory.path);
    dos::FindData found;
    // The search holds the directory's matches from its start, so deleting while
    // listing misses none of them.
    for (uint16_t error = dos::FindFirst(dos::JoinPath(directory.path, *mask), kSearchAttributes, found);
         error == dos::kOk; error = dos::FindNext(found)) {
      if (!IsHit(found)) continue;
      ShowCopyValue(13, PadRight(found.name, 12));
      if (confirm) {
        // ESC ends the whole command, without totals; any other answer but yes keeps the file and
        // goes on to the next hit.
        const int answer = AskChoice(25, 14, "Datei löschen?"_cp, kAnswerNo, 2, false);
        if (answer == kAnswerEscape) {
          if (totals.files > 0) state.reread = true;
          return CloseAllWindows();
        }
        if (answer != kAnswerYes) continue;
      }
      const uint16_t deleteError = dos::Delete(dos::JoinPath(directory.path, found.name));
      // An error of the device ends the command at once; other errors let the search go on.
      if (dos::IsDeviceError(deleteError)) {
        ShowErrorText(deleteError);
        if (totals.files > 0) state.reread = true;
        return CloseAllWindows();
      }
      if (deleteError != dos::kOk && deleteError != dos::kFileNotOpen) {
        ShowErrorText(deleteError);
      } else {
        ++totals.files;
        totals.bytes += found.size;
      }
      // Reached after each deletion tried; a hit kept by the answer above skips it, as ESC could
      // be given there.
      if (CheckAbort("Löschen"_cp)) {
        aborted = true;
        break;
      }
    }
  }
  Beep(200, 20, Toolkit().soundOn);
  ShowMessage(Totals(totals, 0, "gelöscht."_cp), Attr(attrAbort));
  if (totals.files > 0) state.reread = true;
  CloseAllWindows();
}

}  // namespace karto
