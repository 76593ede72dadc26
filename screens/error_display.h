// The display of failure codes on the message line.
#pragma once

#include <cstdint>

namespace karto {

// The code's text as ShowError shows a failure: a low tone (when sound is on), the
// text in the error colour on row 25, waiting for a key.
void ShowErrorText(uint16_t code);

// Stores ioResult in lastIOError; when it is not 0, shows its text and returns true.
bool CheckIOResult(uint16_t ioResult);

}  // namespace karto
