/*
 * Runs the dialog that shows one printer code at a time beside a working copy the user can change.
 * Edits touch only the working copy until F2, when SaveCodes merges it into the active codes, puts
 * those in use and writes the file. An empty working code means that the active one is kept.
 * Leaving with ESC drops the working copy, but not codes that an earlier F2 already put in use.
 */
#include "print/printer_codes_dialog.h"

#include <filesystem>
#include <string>

#include "screens/help_contexts.h"
#include "screens/error_display.h"
#include "platform/cp437.h"
#include "print/printer_codes.h"
#include "print/printer_stream.h"
#include "ui/toolkit_state.h"
#include "ui/ask_choice.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "screens/masks.h"
#include "ui/messages.h"
#include "ui/text.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr int kCodeColumn = 38, kWorkingColumn = 54, kCodeRow = 13;

void ShowDialogKeys() {
  ShowTitle("DRUCKER");
  ShowKeyLine(MarkedText("[~\x19~][~\x18~]  ~TAB~-Edit  ~F2~-OK!  ~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
}

// Draws the active code on the left and the working one on the right, the latter in the value
// colour when they differ. An empty working code therefore shows as a highlighted blank field next
// to a non-empty active one.
void ShowCommand(int n, const PrinterCodes& working) {
  const std::string& active = ActivePrinterCodes()[n - 1];
  WriteAt(67, 10, Attr(attrDesktop), TwoDigits(n) + "/24");
  WriteAt(9, kCodeRow, Attr(attrDesktop), PrinterCodeCaption(n));
  WriteAt(kCodeColumn, kCodeRow, Attr(attrDesktop), FormatCode(active));
  const bool changed = working[n - 1] != active;
  WriteAt(kWorkingColumn, kCodeRow, Attr(changed ? attrValue : attrDesktop), FormatCode(working[n - 1]));
}

// Edits the working code of one command; it changes only on F2 with a valid text.
void EditWorkingCode(std::string& code) {
  ShowTitle("EINGABE");
  ShowKeyLine(MarkedText("~F2~-OK!  ~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  Toolkit().helpContext = kHelpPrinterCode;
  std::string text = TrimChar('R', ' ', FormatCode(code));
  while (true) {
    int result = kEditEnter;
    EditLine(kWorkingColumn, kCodeRow, 11, Attr(attrField), text, result, kInputAny);
    // Leaves without touching code. Results other than F2 go back to the same line with the typed
    // text kept.
    if (result == kEditEscape || result == kEditEnterEmpty) break;
    if (result != kEditF2) continue;
    // ParseCodeText would accept blank text as an empty code, so it is stopped here; an existing
    // code cannot be erased by clearing the field.
    if (TrimLeft(text).empty()) {
      Beep(80, 20, Toolkit().soundOn);
      continue;
    }
    const std::optional<std::string> parsed = ParseCodeText(text);
    if (!parsed) {
      ShowMessageCode(kInvalidInput);
      continue;
    }
    code = *parsed;
    break;
  }
  // The caller's loop goes on with its own help topic and key line, so both are put back on each
  // way out.
  Toolkit().helpContext = kHelpPrinterCodes;
  ShowDialogKeys();
}

// True when the codes were written; the changed codes are in use either way.
bool SaveCodes(PrinterCodes& working) {
  bool anyCode = false;
  for (const std::string& code : working) anyCode = anyCode || !code.empty();
  if (!anyCode) {
    ShowMessageCode(kNothingToSave);
    return false;
  }
  // Merges the two sets: if only code 5 was entered, the other 23 come from the active codes. The
  // working copy is filled as well, so the dialog then shows both columns alike.
  PrinterCodes codes = ActivePrinterCodes();
  for (int i = 0; i < kPrinterCodeCount; ++i) {
    if (working[i].empty()) working[i] = codes[i];
    codes[i] = working[i];
  }
  // Done before the overwrite question and the write, so the codes apply to this run even if the
  // user declines or the write fails.
  SetActivePrinterCodes(codes);
  const std::string path = PrinterCodeFileForSaving();
  std::error_code error;
  if (std::filesystem::exists(path, error)) {
    const std::string question = UpperCaseText(std::filesystem::path(path).filename().string()) +
                                 std::string(" überschreiben?"_cp);
    // Declining returns false, which keeps the dialog open.
    if (AskChoice(7, 5, question, kAnswerYes, 2, true) != kAnswerYes) return false;
  }
  if (const uint16_t failure = WritePrinterCodeFile(path, codes)) {
    ShowErrorText(failure);
    return false;
  }
  // Reads the file back and remembers its path, so the next save goes to the same place.
  LoadPrinterCodesFrom(path);
  return true;
}

}  // namespace

void EditPrinterCodes() {
  MaskPrinterCodes();
  Toolkit().helpContext = kHelpPrinterCodes;
  ShowDialogKeys();
  PrinterCodes working;  // all empty unless a valid DRUCK.SEQ exists
  if (const auto stored = ReadPrinterCodeFile(FindPrinterCodeFile())) working = *stored;
  int n = 1;
  while (true) {
    ShowCommand(n, working);
    const uint8_t key = ReadKey();
    // The flag belongs to the key just read and tells plain keys from extended ones, so it is
    // tested before the byte is interpreted.
    if (!Toolkit().extendedKey) {
      if (key == kKeyEscape) break;
      if (key == kKeyEnter || key == kKeyTab) EditWorkingCode(working[n - 1]);
      continue;
    }
    switch (key) {
      case kKeyUp:
      case kKeyDown: {
        const int next = n + (key == kKeyDown ? 1 : -1);
        // The list does not wrap: Up on code 1 and Down on code 24 beep and stay.
        if (next < 1 || next > kPrinterCodeCount)
          Beep(100, 25, Toolkit().soundOn);
        else
          n = next;
        break;
      }
      case kKeyHome:
        n = 1;
        break;
      case kKeyEnd:
        n = kPrinterCodeCount;
        break;
      case kKeyF1:
        Toolkit().helpContext = kHelpPrinterCodes;
        CallHelp();
        break;
      case kKeyF2:
        if (SaveCodes(working)) {
          CloseWindow();
          return;
        }
        break;
      default:
        break;
    }
  }
  CloseWindow();
}

}  // namespace karto
