// LPT1: the printer target named by the drive map's "LPT1:" line.
//
// The target is a device file (bytes written to it as they come), a plain file
// (each job appended to it), or "|command" (a shell command started for each job,
// receiving the job on its standard input; its end is the end of the job, which a
// spooler needs). Without a target the printer is not ready. Bytes go out exactly
// as given: text and ESC/P codes, nothing added or converted.
#pragma once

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

// A job begins with its first bytes or explicitly with BeginPrintJob, and ends with
// EndPrintJob. A print command begins its job explicitly so that everything it sends,
// through however many handles on LPT1, is one job: closing a handle (ReleasePrintJob)
// ends only a job that began with its bytes. DOS error numbers: kWriteFault when the
// target cannot be written (or the command fails), kNotReady without a target.
uint16_t BeginPrintJob();
uint16_t PrintBytes(std::string_view bytes);
uint16_t EndPrintJob();
// What closing a handle on LPT1 does: ends the job unless it was begun explicitly.
uint16_t ReleasePrintJob();

}  // namespace dos
