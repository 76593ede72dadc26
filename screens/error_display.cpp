/*
 * Turns failure codes into a tone and a message, and records the latest I/O result in the
 * catalogue state.
 */
#include "screens/error_display.h"

#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"

namespace karto {

void ShowErrorText(uint16_t code) {
  Beep(100, 20, Toolkit().soundOn);
  ShowMessage(ErrorText(code), Attr(attrError));
}

bool CheckIOResult(uint16_t ioResult) {
  // Stored before the test, so a success also clears an earlier failure.
  Catalogue().lastIOError = static_cast<uint8_t>(ioResult);
  if (ioResult == 0) return false;
  ShowErrorText(ioResult);
  return true;
}

}  // namespace karto
