// Whether LPT1 can print, told to the user when it cannot.
#pragma once

#include <cstdint>
#include <string>

namespace karto {

// The reason shown for a port status register value: "(OFFLINE ?)",
// "(Ausgeschaltet ?)", "(Kein Papier ?)" or nothing.
std::string PrinterNotReadyReason(uint8_t portStatus);
// True when the printer is ready; otherwise shows "Drucker nicht bereit! " and the
// reason (error colour, waits for a key) and returns false.
bool CheckPrinterReady();

}  // namespace karto
