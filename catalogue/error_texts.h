// German texts of the failure codes — DOS errors, run-time I/O results and engine
// codes — and their display on the message line.
#pragma once

#include <cstdint>
#include <string_view>

namespace karto {

// The CP437 text for a code; "Unbekannter FEHLER" for codes without one.
std::string_view ErrorText(uint16_t code);

// A low tone (when sound is on), then the code's text in the error colour on row 25,
// waiting for a key.
void ShowErrorText(uint16_t code);

// The I/O result of the last file step (a DOS code, 0 for success) as other steps
// read it after CheckIOResult.
extern uint8_t lastIOError;

// Stores ioResult in lastIOError; when it is not 0, shows its text and returns true.
bool CheckIOResult(uint16_t ioResult);

}  // namespace karto
