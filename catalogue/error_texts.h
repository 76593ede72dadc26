// German texts of the failure codes — DOS errors, run-time I/O results and engine
// codes — and the way the catalogue's operations make a failure known.
#pragma once

#include <cstdint>
#include <string_view>

namespace karto {

// The CP437 text for a code; "Unbekannter FEHLER" for codes without one.
std::string_view ErrorText(uint16_t code);

// The catalogue store knows no screen: its operations hand every failure they show
// to this display, which start-up connects to the message line (ShowErrorText in
// screens/error_display.h). While none is installed a failure is only returned.
using FailureDisplay = void (*)(uint16_t code);
inline FailureDisplay failureDisplay = nullptr;

// Hands the code to the installed display.
void ReportFailure(uint16_t code);

}  // namespace karto
