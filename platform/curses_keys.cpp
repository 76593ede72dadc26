// ncurses key codes as KeyEvents. Kept apart from the byte decoder so that only
// this file sees the curses macros.
#include "platform/curses_include.h"

#include <array>
#include <utility>

#include "platform/key_decoder.h"

namespace screen {

namespace {
KeyEvent Shifted(BaseKey key) { return {key, 0, true}; }

// Terminfo names of modified keys, as keyname() gives them for extended codes:
// "kLFT5" is Left with modifier 5 (1 + 4 ctrl), "kUP" Up with Shift.
std::optional<KeyEvent> ModifiedKey(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, BaseKey>, 10> kNames = {{
      {"kUP", BaseKey::kUp},
      {"kDN", BaseKey::kDown},
      {"kLFT", BaseKey::kLeft},
      {"kRIT", BaseKey::kRight},
      {"kHOM", BaseKey::kHome},
      {"kEND", BaseKey::kEnd},
      {"kNXT", BaseKey::kPageDown},
      {"kPRV", BaseKey::kPageUp},
      {"kIC", BaseKey::kInsert},
      {"kDC", BaseKey::kDelete},
  }};
  for (const auto& [prefix, key] : kNames) {
    if (!name.starts_with(prefix)) continue;
    const std::string_view rest = name.substr(prefix.size());
    int modifier = 2;  // the plain capital name is the shifted key
    if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8') {
      modifier = rest[0] - '0';
    } else if (!rest.empty()) {
      continue;
    }
    const int bits = modifier - 1;
    return KeyEvent{key, 0, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
  }
  return std::nullopt;
}

// F13 and up in the xterm convention: +12 Shift, +24 Ctrl, +36 Ctrl-Shift, +48 Alt.
std::optional<KeyEvent> FunctionKeyEvent(int n) {
  if (n < 1 || n > 60) return std::nullopt;
  const int group = (n - 1) / 12;
  KeyEvent event{static_cast<BaseKey>(static_cast<int>(BaseKey::kF1) + (n - 1) % 12)};
  event.shift = group == 1 || group == 3;
  event.ctrl = group == 2 || group == 3;
  event.alt = group == 4;
  return event;
}
}  // namespace

std::optional<KeyEvent> DecodeCursesKey(int code, std::string_view name) {
  switch (code) {
    case KEY_UP: return KeyEvent{BaseKey::kUp};
    case KEY_DOWN: return KeyEvent{BaseKey::kDown};
    case KEY_LEFT: return KeyEvent{BaseKey::kLeft};
    case KEY_RIGHT: return KeyEvent{BaseKey::kRight};
    case KEY_HOME: case KEY_A1: return KeyEvent{BaseKey::kHome};
    case KEY_END: case KEY_C1: return KeyEvent{BaseKey::kEnd};
    case KEY_PPAGE: case KEY_A3: return KeyEvent{BaseKey::kPageUp};
    case KEY_NPAGE: case KEY_C3: return KeyEvent{BaseKey::kPageDown};
    case KEY_IC: return KeyEvent{BaseKey::kInsert};
    case KEY_DC: return KeyEvent{BaseKey::kDelete};
    case KEY_BTAB: return Shifted(BaseKey::kTab);
    case KEY_ENTER: return KeyEvent{BaseKey::kEnter};
    case KEY_BACKSPACE: return KeyEvent{BaseKey::kBackspace};
    case KEY_SR: return Shifted(BaseKey::kUp);
    case KEY_SF: return Shifted(BaseKey::kDown);
    case KEY_SLEFT: return Shifted(BaseKey::kLeft);
    case KEY_SRIGHT: return Shifted(BaseKey::kRight);
    case KEY_SHOME: return Shifted(BaseKey::kHome);
    case KEY_SEND: return Shifted(BaseKey::kEnd);
    case KEY_SPREVIOUS: return Shifted(BaseKey::kPageUp);
    case KEY_SNEXT: return Shifted(BaseKey::kPageDown);
    case KEY_SIC: return Shifted(BaseKey::kInsert);
    case KEY_SDC: return Shifted(BaseKey::kDelete);
    default: break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(60)) return FunctionKeyEvent(code - KEY_F(0));
  return ModifiedKey(name);
}

}  // namespace screen
