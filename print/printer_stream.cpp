/*
 * Keeps the printer's state for the run: the codes in use, the effects derived from them, the path
 * of the code file and one open stream on LPT1. Loading or saving codes goes through
 * SetActivePrinterCodes, which rebuilds the effects so the two cannot drift apart. Sends open the
 * stream when needed and return a DOS result without showing anything; callers pass a failure to
 * ShowPrintFailure. PrintJob brackets the sends of one command and closes the bracket in its
 * destructor if Finish was not called.
 */
#include "print/printer_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "screens/error_display.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/host_errors.h"
#include "platform/printer.h"
#include "platform/program_files.h"
#include "ui/messages.h"
#include "ui/palette.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr const char* kCodeFileName = "DRUCK.SEQ";

// Glyph and code numbers of the effects 1..8: Schmal, Fett, Doppel, Kursiv, Unter,
// Breit, Hoch, Tief. Hoch and Tief share their off-code.
struct EffectDefinition {
  uint8_t glyph;
  int onCode, offCode;
};
constexpr std::array<EffectDefinition, kPrintEffectCount> kEffectDefinitions = {{
    {'S', 7, 8}, {'F', 13, 14}, {'D', 15, 16}, {'K', 22, 23},
    {'U', 20, 21}, {'B', 11, 12}, {30, 17, 19}, {31, 18, 19},
}};

// Code numbers count from 1 and the array from 0: effect 1 has on-code 7 and off-code 8, so it
// copies codes[6] and codes[7].
std::array<PrintEffect, kPrintEffectCount> BuildEffects(const PrinterCodes& codes) {
  std::array<PrintEffect, kPrintEffectCount> effects;
  for (int i = 0; i < kPrintEffectCount; ++i) {
    const EffectDefinition& definition = kEffectDefinitions[i];
    effects[i] = {definition.glyph, definition.onCode, definition.offCode,
                  codes[definition.onCode - 1], codes[definition.offCode - 1], false};
  }
  return effects;
}

// Members are initialised in the order declared, so codes must stay ahead of effects, which is
// built from it.
struct PrinterState {
  PrinterCodes codes = DefaultPrinterCodes();
  std::array<PrintEffect, kPrintEffectCount> effects = BuildEffects(codes);
  std::string loadedFrom;  // host path of the DRUCK.SEQ in use, "" for the defaults
  dos::Handle stream = dos::kNoHandle;
};

PrinterState& State() {
  static PrinterState state;
  return state;
}

// The stream on LPT1 is opened on first use and stays open for the whole run.
uint16_t OpenStream() {
  PrinterState& state = State();
  if (state.stream != dos::kNoHandle) return dos::kOk;
  return dos::Open("LPT1", dos::OpenMode::kWrite, state.stream);
}

}  // namespace

const PrinterCodes& ActivePrinterCodes() { return State().codes; }

const std::array<PrintEffect, kPrintEffectCount>& PrintEffects() { return State().effects; }

void SetActivePrinterCodes(const PrinterCodes& codes) {
  State().codes = codes;
  State().effects = BuildEffects(codes);
}

std::string FindPrinterCodeFile() {
  std::error_code error;
  const std::string current = std::filesystem::current_path(error).string();
  // If the current directory cannot be determined, the search goes straight on to the program's
  // directories.
  std::string found = error ? "" : dos::FindHostFile({current}, kCodeFileName);
  if (found.empty()) found = dos::FindHostFile(dos::OwnDirectories(), kCodeFileName);
  return found;
}

// The path of the last load comes first, so a save returns to that file even if a search would now
// find another.
std::string PrinterCodeFileForSaving() {
  if (!State().loadedFrom.empty()) return State().loadedFrom;
  const std::string found = FindPrinterCodeFile();
  if (!found.empty()) return found;
  return (std::filesystem::path(dos::WritableFilesDirectory()) / kCodeFileName).string();
}

std::optional<PrinterCodes> ReadPrinterCodeFile(const std::string& hostPath) {
  if (hostPath.empty()) return std::nullopt;
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(kPrinterCodeFileSize, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Cut to what was really read. Without this a short file would be filled up with zeros to full
  // size and pass the length check in DecodePrinterCodeFile.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return DecodePrinterCodeFile(bytes);
}

uint16_t WritePrinterCodeFile(const std::string& hostPath, const PrinterCodes& codes) {
  const std::string bytes = EncodePrinterCodeFile(codes);
  // An existing file is emptied at this point, so a later write failure does not leave its old
  // content.
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return dos::ErrorFromErrno(errno, dos::kPathNotFound);
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  // Kept before close, which may set errno itself.
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (written < 0) return dos::ErrorFromErrno(writeError, dos::kWriteFault);
  // Fewer bytes than asked for, without an error, is reported as a full disk.
  if (static_cast<std::size_t>(written) != bytes.size()) return dos::kDiskFull;
  return closed ? dos::kOk : dos::kWriteFault;
}

void LoadPrinterCodes() { LoadPrinterCodesFrom(FindPrinterCodeFile()); }

void LoadPrinterCodesFrom(const std::string& hostPath) {
  const std::optional<PrinterCodes> codes = ReadPrinterCodeFile(hostPath);
  // Stored even when the file turns out invalid: the defaults are then in use, but the next save
  // goes to this path.
  State().loadedFrom = hostPath;
  SetActivePrinterCodes(codes ? *codes : DefaultPrinterCodes());
}

uint16_t SendPrinterBytes(std::string_view bytes) {
  if (const uint16_t error = OpenStream()) return error;
  uint32_t written = 0;
  const uint16_t error = dos::Write(State().stream, bytes.data(), static_cast<uint32_t>(bytes.size()), written);
  if (error) return error;
  // A partial write counts as a fault, since the printer would have received only part of a
  // control sequence.
  return written == bytes.size() ? dos::kOk : dos::kWriteFault;
}

// A number outside 1 to 24 sends nothing and counts as success.
uint16_t SendCode(int n) {
  if (n < 1 || n > kPrinterCodeCount) return dos::kOk;
  return SendPrinterBytes(State().codes[n - 1]);
}

uint16_t SendLeftMargin(uint8_t margin) {
  // The margin is sent as a raw byte, not as digits: with the default code, margin 8 goes out as
  // 27 108 8. The string keeps its length, so margin 0 is sent too.
  const std::string code = State().codes[kCodeLeftMargin - 1] + static_cast<char>(margin);
  return SendPrinterBytes(code);
}

uint16_t ToggleEffect(int n) {
  if (n < 1 || n > kPrintEffectCount) return dos::kOk;
  PrintEffect& effect = State().effects[n - 1];
  effect.active = !effect.active;
  return SendPrinterBytes(effect.active ? effect.on : effect.off);
}

// Sends the off-code even for effects marked off, so the result does not depend on the flags
// matching the printer. After a failure the remaining effects keep their flags.
uint16_t AllEffectsOff() {
  for (PrintEffect& effect : State().effects) {
    effect.active = false;
    if (const uint16_t error = SendPrinterBytes(effect.off)) return error;
  }
  return dos::kOk;
}

void ShowPrintFailure(uint16_t result) {
  if (result == dos::kPrintCancelled)
    ShowAborted("Drucken");
  else if (result == dos::kPrintCommandRunning)
    ShowMessage("Druckbefehl läuft noch ..."_cp, Attr(attrAbort));
  else
    ShowErrorText(result);
}

// Covers the ways out that skip Finish. The result is dropped, so a failure at this point is not
// shown.
PrintJob::~PrintJob() {
  if (begun_) dos::EndPrintJob();
}

bool PrintJob::Begin() {
  const uint16_t error = dos::BeginPrintJob();
  if (error) {
    ShowPrintFailure(error);
    return false;
  }
  begun_ = true;
  return true;
}

bool PrintJob::Finish() {
  if (!begun_) return true;
  // Cleared before the job is ended, so the destructor cannot end it a second time, even after a
  // failure.
  begun_ = false;
  const uint16_t error = dos::EndPrintJob();
  if (error) ShowPrintFailure(error);
  return error == dos::kOk;
}

}  // namespace karto
