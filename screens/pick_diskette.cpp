/*
 * Lets the user leaf through the diskettes in name order and accept one, and separately settles
 * and opens the text file for an export. The diskette loop is driven by the shared status dbOk and
 * dbError: a key moves in the name index, and the next round shows the record found or reports why
 * the move failed. For an export, AskTextExport fills a TextExportChoice with name and mode, and
 * OpenTextExportFile acts on it.
 */
#include "screens/pick_diskette.h"

#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "engine/btree.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "screens/error_display.h"
#include "screens/file_name_dialog.h"
#include "screens/help_contexts.h"
#include "screens/program_hooks.h"
#include "ui/ask_choice.h"
#include "ui/file_names.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr int kCardX = 34, kCardY = 6, kValueColumn = 51;
constexpr int kPickedNameMax = 20;

bool PassedAnEnd(uint16_t code) { return code == kEndOfIndex || code == kStartOfIndex; }

}  // namespace

bool PickDiskette(int column, int row, std::string& name, bool showName) {
  int32_t number = 0;
  std::string key = Catalogue().currentDiskName;
  // Starts on the current diskette if there is one, otherwise on the first name in the index. If
  // the rewind fails, no step is tried, so dbError still holds the rewind's code for the message
  // below.
  if (!key.empty()) {
    FindExactKey(Catalogue().DiskTable, kDiskNameIndex, number, key);
  } else {
    RewindIndex(Catalogue().DiskTable, kDiskNameIndex);
    if (dbOk) NextEntry(Catalogue().DiskTable, kDiskNameIndex, number, key);
  }
  if (!dbOk) {
    ShowErrorText(dbError);
    return false;
  }
  const DiskCardPainter& painter = Hooks().diskCardPainter;
  if (painter.drawCard) painter.drawCard(kCardX, kCardY);

  const std::string keyLine =
      MarkedText("~[\x19][\x18]~  ~[HOME][END]~  ~\x11\xD9~-OK!  ~ESC~-Abbruch");
  for (;;) {
    if (dbOk) {
      DiskRecord record;
      if (ReadDiskRecord(number, record)) {
        if (painter.writeValues) painter.writeValues(kValueColumn, kCardY, record);
      } else {
        ShowErrorText(dbError);
        return false;
      }
    } else {
      // Copied before the message is shown, so the test below judges the move itself, whatever the
      // display does to the status.
      const uint16_t code = dbError;
      ShowErrorText(code);
      // Running past either end shows its message and browsing goes on without repainting the
      // card; any other code ends the choice.
      if (!PassedAnEnd(code)) return false;
    }
    ShowKeyLine(keyLine, kKeyLineRow, Toolkit().menuNormalAttrs);
    Toolkit().helpContext = kHelpPickDiskette;
    if (showName) WriteAt(column, row, Attr(attrField), PadRight(key, 11));

    const uint8_t pressed = ReadKey();
    // Clears the outcome of the last move, so that a key that moves nothing, such as F1, does not
    // bring up the same end message again.
    ResetStatus();
    if (Toolkit().extendedKey) {
      switch (pressed) {
        case kKeyF1: CallHelp(); break;
        case kKeyHome:
          RewindIndex(Catalogue().DiskTable, kDiskNameIndex);
          NextEntry(Catalogue().DiskTable, kDiskNameIndex, number, key);
          break;
        case kKeyDown: NextEntry(Catalogue().DiskTable, kDiskNameIndex, number, key); break;
        case kKeyEnd:
          // From the rewound position a step back lands on the last entry, just as a step forward
          // lands on the first.
          RewindIndex(Catalogue().DiskTable, kDiskNameIndex);
          PreviousEntry(Catalogue().DiskTable, kDiskNameIndex, number, key);
          break;
        case kKeyUp: PreviousEntry(Catalogue().DiskTable, kDiskNameIndex, number, key); break;
        default: break;
      }
    } else if (pressed == kKeyEnter) {
      name = key.substr(0, kPickedNameMax);
      return true;
    } else if (pressed == kKeyEscape) {
      // ESC empties name, while the exits after an error leave it as the caller passed it.
      name.clear();
      return false;
    }
  }
}

bool AskTextExport(TextExportChoice& choice) {
  // Nothing of an earlier export carries over into this one.
  choice = {};
  const std::string answer = FileNameDialog(67, "Textdatei:", "", "*.TXT");
  if (answer.empty()) return false;
  Catalogue().textExportName = WithExtension(answer, "TXT");
  choice.name = Catalogue().textExportName;
  if (FileExists(Catalogue().textExportName)) {
    ShowKeyLine(MarkedText("~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
    const std::string question =
        SplitPath(Catalogue().textExportName, kPathName) + std::string(" überschreiben?"_cp);
    const int answerChosen = AskChoice(40, 13, question, kAnswerNo, 3, true);
    if (answerChosen != kAnswerYes && answerChosen != kAnswerNo) return false;
    // There are three outcomes: Yes replaces the file, No keeps its content and appends to it,
    // anything else cancels the export.
    choice.append = answerChosen == kAnswerNo;
  }
  return true;
}

uint16_t OpenTextExportFile(const TextExportChoice& choice, dos::Handle& file) {
  file = dos::kNoHandle;
  uint16_t error = dos::kOk;
  if (choice.append) {
    error = dos::Open(choice.name, dos::OpenMode::kWrite, file);
    // A file that went away since the question is simply made anew.
    if (error == dos::kFileNotFound) error = dos::Create(choice.name, 0, file);
  } else {
    error = dos::Create(choice.name, 0, file);
  }
  // An opened file is written from its start unless the position is moved, which would overwrite
  // the old text. For a file just made anew the end is 0, so the seek changes nothing.
  if (error == dos::kOk && choice.append) {
    uint32_t end = 0;
    error = dos::Seek(file, 0, dos::SeekOrigin::kEnd, end);
    // When the seek fails the file is already open; it has to be closed before the handle is reset
    // below, or it would stay open with nobody holding it.
    if (error != dos::kOk) dos::Close(file);
  }
  if (error == dos::kOk) return error;
  file = dos::kNoHandle;
  // The message is shown here, so the caller needs the returned code only to stop.
  ShowErrorText(error);
  return error;
}

}  // namespace karto
