/*
 * Moves the highlight along the shared menu bar and turns keys into a return value. The position
 * lives in the record, so the next call resumes on the item used last. Only single items are
 * redrawn, so the rest of the bar must already be on the screen.
 */
#include "ui/menu_bar.h"

#include <algorithm>

#include "platform/cp437.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;


std::string BarKeyLine() { return MarkedText("[~\x1B~][~\x1A~]  ~\x11\xD9~-Auswahl"); }

namespace {

void DrawItem(const MenuBarRecord& bar, int i, const HotAttrs& attrs) {
  WriteHotText(bar.items[i - 1], bar.row, bar.columns[i - 1], attrs);
}

// Code 0 is refused because exitKeys may be filled up with zero bytes, as in the main bar.
bool IsExitKey(const MenuBarRecord& bar, uint8_t code) {
  return code != 0 && bar.exitKeys.find(static_cast<char>(code)) != std::string::npos;
}

}  // namespace

int RunMenuBar(uint8_t presetKey) {
  MenuBarRecord& bar = Toolkit().menuBar;
  const int count = std::clamp<int>(bar.count, 1, kMaxBarItems);
  bar.current = static_cast<uint8_t>(std::clamp<int>(bar.current, 1, count));
  if (presetKey == 0) {
    if (bar.showTitle) ShowTitle("MENÜ"_cp);
    if (bar.showKeyLine)
      ShowKeyLine(bar.escAllowed ? bar.keyLine + MarkedText("  ~ESC~-Abbruch") : bar.keyLine,
                  kKeyLineRow, Toolkit().menuNormalAttrs);
  }
  DrawItem(bar, bar.current, Toolkit().menuSelectedAttrs);
  auto moveTo = [&](int i) {
    DrawItem(bar, bar.current, Toolkit().menuNormalAttrs);
    bar.current = static_cast<uint8_t>(i);
    DrawItem(bar, bar.current, Toolkit().menuSelectedAttrs);
  };
  for (;;) {
    uint8_t key = presetKey;
    if (key != 0) {
      presetKey = 0;
      // The flag may still be set from an earlier ReadKey, and the preset character would then be
      // taken for a scan code.
      Toolkit().extendedKey = false;
    } else {
      key = ReadKey();
    }
    // Down acts as Enter and opens the item. The flag has to be cleared as well, or the
    // extended-key branch below would swallow the key.
    if (Toolkit().extendedKey && key == kKeyDown) {
      Toolkit().extendedKey = false;
      key = kKeyEnter;
    }
    if (Toolkit().extendedKey) {
      if (key == kKeyF1) {
        CallHelp();
      } else if (key == kKeyLeft) {
        moveTo(bar.current == 1 ? count : bar.current - 1);
      } else if (key == kKeyRight) {
        moveTo(bar.current == count ? 1 : bar.current + 1);
      } else if ((key == kKeyShiftTab || (key >= kKeyF2 && key <= kKeyF9)) && IsExitKey(bar, key)) {
        return key;
      }
      continue;
    }
    const uint8_t upper = key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key;
    if (upper == kKeyEnter) return bar.current;
    if (upper == kKeyEscape) {
      if (bar.escAllowed) return 0;
      continue;
    }
    if (upper == kKeyTab) {
      if (IsExitKey(bar, kKeyTab)) return kKeyTab;
      continue;
    }
    // A zero byte can stand in hotKeys as filler, so key 0 is not looked up. The position gives
    // the item: in "DIRSE" R is at 2, which selects item 3. Matches beyond count are ignored.
    const std::size_t p = upper == 0 ? std::string::npos : bar.hotKeys.find(static_cast<char>(upper));
    if (p != std::string::npos && static_cast<int>(p) < count) {
      moveTo(static_cast<int>(p) + 1);
      return bar.current;
    }
  }
}

}  // namespace karto
