// LPT1: the printer target named by the drive map's "LPT1:" line.
//
// The target is a device file (bytes written to it as they come), a plain file
// (each job appended to it), or "|command" (a shell command started for each job,
// receiving the job on its standard input; its end is the end of the job, which a
// spooler needs). Without a target the printer is not ready. Bytes go out exactly
// as given: text and ESC/P codes, nothing added or converted.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// nullopt: no LPT1 line. Ends a job that is running.
void SetPrinterTarget(std::optional<std::string> target);
const std::optional<std::string>& PrinterTarget();

// The BIOS printer status of LPT1 (service 02h): 90h when ready, else 08h
// (I/O error, not selected). Ready is a command target, a device that opens, a
// file that can be written or made.
uint8_t PrinterBiosStatus();
// The status register of the parallel port, read when the printer is not ready:
// (value AND F8h) XOR 48h is 18h, "offline", whenever it is not ready.
uint8_t PrinterPortStatus();

// A job begins with its first bytes, and ends with EndPrintJob. A print command
// announces its job with BeginPrintJob so that everything it sends, through however
// many handles on LPT1, is one job: closing a handle (ReleasePrintJob) ends only a job
// that was not announced. Nothing reaches the target before the first byte: a print
// command cancelled before it sends anything starts no command and leaves a file
// target as it was. DOS error numbers: kWriteFault when the target cannot be written
// (or the command fails), kNotReady without a target; and the two outcomes below.
uint16_t BeginPrintJob();
uint16_t PrintBytes(std::string_view bytes);
uint16_t EndPrintJob();
// What closing a handle on LPT1 does: ends the job unless it was announced.
uint16_t ReleasePrintJob();

// While a write waits for a command that does not read, and while the end of a job
// waits for the command to finish, ESC ends the command with its children and the
// job: kPrintCancelled. A command still running endWait after its input closed is left
// to finish on its own (it is reaped later) and the job ends with kPrintCommandRunning.
inline constexpr uint16_t kPrintCancelled = 0x1001;
inline constexpr uint16_t kPrintCommandRunning = 0x1002;
void SetPrintEndWait(std::chrono::milliseconds endWait);

}  // namespace dos
