// The printer stream: the control codes in use, the eight print effects built on
// them, and the one stream on LPT1 they are sent through; and the print job that
// brackets every print command.
//
// Every send returns the DOS result of the write (0 on success); the callers test
// it after each code, as after each line of text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "print/printer_codes.h"

namespace karto {

// One print effect of a label line: the byte 1..8 that stands for it, its codes and
// whether it is on at the printer now.
struct PrintEffect {
  uint8_t glyph = 0;    // how the label screen shows its byte
  int onCode = 0;       // code numbers (1..24)
  int offCode = 0;
  std::string on, off;  // copies of the codes in use
  bool active = false;
};
inline constexpr int kPrintEffectCount = 8;
inline constexpr uint8_t kEffectCondensed = 1;

// The codes in use and the effects built from them.
const PrinterCodes& ActivePrinterCodes();
const std::array<PrintEffect, kPrintEffectCount>& PrintEffects();
// Makes codes the ones in use and builds the effects anew (all off), so that no
// change of the codes can leave an effect sending an old one.
void SetActivePrinterCodes(const PrinterCodes& codes);

// Where DRUCK.SEQ is looked for: the current directory, then the program's
// directories. The host path found, or "" when there is none.
std::string FindPrinterCodeFile();
// Where a save writes: the file found, else DRUCK.SEQ where KARTO writes its files.
std::string PrinterCodeFileForSaving();
// Reads a DRUCK.SEQ (host path); nullopt when it is missing or not valid.
std::optional<PrinterCodes> ReadPrinterCodeFile(const std::string& hostPath);
// Writes the whole record; the DOS error number of a failure, else 0.
uint16_t WritePrinterCodeFile(const std::string& hostPath, const PrinterCodes& codes);

// At start-up: the codes of DRUCK.SEQ, or the defaults when it is missing or not
// valid; then the effects. After a save, hostPath names the file just written, so
// that no other DRUCK.SEQ found first can take its place.
void LoadPrinterCodes();
void LoadPrinterCodesFrom(const std::string& hostPath);

// Bytes, code n (1..24), code 24 followed by the margin byte.
uint16_t SendPrinterBytes(std::string_view bytes);
uint16_t SendCode(int n);
uint16_t SendLeftMargin(uint8_t margin);
// Effect n (1..8): its off-code when it is on, else its on-code; the state follows.
uint16_t ToggleEffect(int n);
// Every effect's off-code, all marked off; stops at the first failed write.
uint16_t AllEffectsOff();

// Shows a failed send: the printer error, or for a job cancelled with ESC while the
// printer waited "Drucken abgebrochen!", or the note that the print command is
// still running after it got the whole job.
void ShowPrintFailure(uint16_t result);

// One print command's job on LPT1: everything sent between Begin and the end is one
// job, whatever handles carry it. The job ends on every way out; Finish ends it and
// shows a failure of its end (a "|command" that fails) as the printer error.
class PrintJob {
 public:
  PrintJob() = default;
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;
  ~PrintJob();

  // False (the error shown) when LPT1 cannot take a job.
  bool Begin();
  // True when the job ended without a failure; otherwise the failure is shown.
  bool Finish();

 private:
  bool begun_ = false;
};

}  // namespace karto
