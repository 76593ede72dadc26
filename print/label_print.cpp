/*
 * Sends a label to the printer as a prepared stream of codes, text and line ends. PrintLabel wraps
 * a whole job around PrintLabelCopies, which can also run inside a job the caller has begun. Each
 * write passes through Sent, so the first failure is shown and ends the output. Effects are
 * switched by toggling, which works only from a known state; for that reason all of them are
 * switched off before each copy.
 */
#include "print/label_print.h"

#include <string>

#include "print/printer_stream.h"
#include "screens/help_contexts.h"
#include "screens/config_record.h"
#include "screens/error_display.h"
#include "ui/line_editor.h"
#include "ui/messages.h"
#include "ui/printer_ready.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

namespace {

// Shows a failed write; true when it did not fail.
bool Sent(uint16_t result) {
  if (result != 0) ShowPrintFailure(result);
  return result == 0;
}

bool LineEnd() { return Sent(SendPrinterBytes("\r\n")); }

// One label line up to its last character that prints as more than a blank.
bool PrintLabelLine(const std::string& line) {
  // Effect bytes 1..8 are not blanks here, so one at the end of a line is still sent and acts on
  // the lines after it.
  std::size_t end = line.size();
  const auto IsBlank = [](uint8_t c) { return c < 32 ? c == 0 || c > kPrintEffectCount : c == ' '; };
  while (end > 0 && IsBlank(static_cast<uint8_t>(line[end - 1]))) --end;
  std::string text;
  for (std::size_t i = 0; i < end; ++i) {
    const auto c = static_cast<uint8_t>(line[i]);
    if (c >= 32) {
      text += static_cast<char>(c);
    } else if (c >= 1 && c <= kPrintEffectCount) {
      // The text gathered so far must go out before the effect changes, or it would print in the
      // wrong style.
      if (!Sent(SendPrinterBytes(text)) || !Sent(ToggleEffect(c))) return false;
      text.clear();
    } else {
      text += ' ';  // no raw control byte ever reaches the printer from a label
    }
  }
  return Sent(SendPrinterBytes(text)) && LineEnd();
}

}  // namespace

bool PrintLabelCopies(int copies, const LabelRecord& label) {
  const LabelGeometry geometry = GeometryOf(label, Settings().configRecord.labelFormat);
  // Condensed has no pitch code of its own here: the printer is set to Elite and the condensed
  // effect is added in each copy.
  const bool condensed = label.pitch != 1 && label.pitch != 2;
  if (!Sent(SendCode(Settings().configRecord.printQuality == 1 ? kCodeDraft : kCodeLetterQuality)) ||
      !Sent(SendCode(label.lineSpacing == 1 ? kCode8Lpi : kCode6Lpi)) ||
      !Sent(SendCode(label.pitch == 1 ? kCodePica : kCodeElite)) ||
      !Sent(SendLeftMargin(static_cast<uint8_t>(geometry.leftMargin))))
    return false;
  bool stoppedInFirstCopy = false;
  for (int copy = 1; copy <= copies; ++copy) {
    // Ends effects the previous copy left on. Condensed has to follow, since this call would
    // switch it off again.
    if (!Sent(AllEffectsOff())) return false;
    if (condensed && !Sent(ToggleEffect(kEffectCondensed))) return false;
    for (int k = 0; k < geometry.topLines; ++k)
      if (!LineEnd()) return false;
    for (int k = 0; k < geometry.linesPerLabel; ++k)
      if (!PrintLabelLine(label.labelLines[k])) return false;
    for (int k = 0; k < std::max(1, geometry.bottomLines); ++k)
      if (!LineEnd()) return false;
    // ESC is looked at between copies, so a copy once begun is printed to its end. After the
    // second or a later copy, stopping still counts as success.
    if (CheckAbort("Drucken")) {
      stoppedInFirstCopy = copy == 1;
      break;
    }
  }
  // The effects are switched off first, so this also happens after ESC.
  return Sent(AllEffectsOff()) && !stoppedInFirstCopy;
}

bool PrintLabel(int copies, const LabelRecord& label) {
  if (!CheckPrinterReady()) return false;
  PrintJob job;
  if (!job.Begin()) return false;
  ShowTitle("DRUCKEN");
  ShowKeyLine(MarkedText("Beim Drucken ... ~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  const bool printed = PrintLabelCopies(copies, label);
  // Finish stands on the left so that the job is ended even when printing failed.
  return job.Finish() && printed;
}

int AskCopies() {
  OpenWindow(50, 10, 75, 12, Attr(attrInput), true, true);
  WriteAt(52, 11, Attr(attrInput), "Anzahl Etiketten :");
  Toolkit().helpContext = kHelpCopies;
  std::string text = "1";
  int result = kEditEnter;
  EditLine(71, 11, 2, Attr(attrField), text, result, kInputDigits);
  CloseWindow();
  if (result == kEditEscape) return 0;
  std::string digits = TrimLeft(text);
  while (!digits.empty() && digits.back() == ' ') digits.pop_back();
  // The digit test also keeps std::stoi from throwing. A typed 0 returns 0, which the caller
  // cannot tell from ESC.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 1;
  return std::stoi(digits);
}

}  // namespace karto
