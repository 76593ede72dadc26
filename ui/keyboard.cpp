#include "ui/keyboard.h"

#include "platform/screen.h"

namespace karto {

bool extendedKey = false;
bool soundOn = true;

uint8_t ReadKey() {
  const screen::BiosKey key = screen::BiosReadKey();
  extendedKey = screen::KeyChar(key) == 0;
  return extendedKey ? screen::KeyScan(key) : screen::KeyChar(key);
}

void FlushKeyboard() { screen::BiosFlushKeyboard(); }

void Beep(int /*frequency*/, int /*milliseconds*/, bool on) {
  if (on) screen::Bell();
}

}  // namespace karto
