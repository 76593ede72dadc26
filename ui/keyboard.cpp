/*
 * Reduces BIOS keys to one byte plus the shared extendedKey flag. Each ReadKey overwrites the
 * flag, so callers must look at it before reading again.
 */
#include "ui/keyboard.h"

#include "platform/screen.h"
#include "ui/toolkit_state.h"

namespace karto {


uint8_t ReadKey() {
  const screen::BiosKey key = screen::BiosReadKey();
  Toolkit().extendedKey = screen::KeyChar(key) == 0;
  return Toolkit().extendedKey ? screen::KeyScan(key) : screen::KeyChar(key);
}

void FlushKeyboard() { screen::BiosFlushKeyboard(); }

void Beep(int /*frequency*/, int /*milliseconds*/, bool on) {
  if (on) screen::Bell();
}

}  // namespace karto
