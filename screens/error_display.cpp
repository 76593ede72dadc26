/*
 * Turns a failure code into its text and shows it as an error message.
 */
#include "screens/error_display.h"

#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "ui/messages.h"

namespace karto {

void ShowErrorText(uint16_t code) {
  ShowError(ErrorText(code));
}

bool CheckIOResult(uint16_t ioResult) {
  // Stored before the test, so a success replaces an older error with 0.
  Catalogue().lastIOError = static_cast<uint8_t>(ioResult);
  if (ioResult == 0) return false;
  ShowErrorText(ioResult);
  return true;
}

}  // namespace karto
