/*
 * Fills menu definitions and runs them as framed menus. StartMenu comes first, because it empties
 * the record and sets the width that SetMenuEntry pads to; DisableMenuEntry must follow
 * SetMenuEntry, which sets the selectable flag afresh and clears the reason. RunMenu hands the
 * record to a MenuRun, which copies it, draws it and loops over keys until an entry is chosen or
 * the menu is left. The result goes back through selection.
 */
#include "ui/menu.h"

#include <algorithm>

#include "platform/cp437.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;


std::string MenuKeyLine() { return MarkedText("  ~\x11\xD9~-Auswahl  ~ESC~-Abbruch"); }

void StartMenu(MenuRecord& menu, std::string_view title, int x, int y, int width, int count) {
  menu = MenuRecord{};
  menu.title = TruncateText(title, 75);
  menu.x = static_cast<uint8_t>(x);
  menu.y = static_cast<uint8_t>(y);
  menu.width = static_cast<uint8_t>(width);
  // The clamp keeps later loops inside the ten-element arrays: 0 becomes 1 and 12 becomes 10.
  menu.count = static_cast<uint8_t>(std::clamp(count, 1, kMaxMenuEntries));
  menu.selectable.fill(true);
}

void SetMenuEntry(MenuRecord& menu, int i, std::string_view markedText, bool selectable,
                  uint8_t altKey) {
  if (i < 1 || i > kMaxMenuEntries) return;
  menu.items[i - 1] = PadHotText(markedText, menu.width);
  const std::size_t marker = markedText.find('\x01');
  // The character after the first marker is the hot key: a marked d gives D. Without one the value
  // is 0, which Run never searches for as a hot key, because IsMenuHotKey lets only digits,
  // letters and umlauts through.
  menu.hotKeys[i - 1] = marker != std::string_view::npos && marker + 1 < markedText.size()
                            ? UpperCaseChar(static_cast<uint8_t>(markedText[marker + 1]))
                            : 0;
  menu.selectable[i - 1] = selectable;
  menu.whyNotSelectable[i - 1].clear();
  menu.altKeys[i - 1] = altKey;
}

void DisableMenuEntry(MenuRecord& menu, int i, std::string_view reason) {
  if (i < 1 || i > kMaxMenuEntries) return;
  menu.selectable[i - 1] = false;
  menu.whyNotSelectable[i - 1] = reason;
}

namespace {

bool IsMenuHotKey(uint8_t key) {
  return (key >= '1' && key <= '9') || (key >= 'A' && key <= 'Z') ||
         key == cp437::kCapitalAe || key == cp437::kCapitalOe || key == cp437::kCapitalUe;
}

// Enter is character 13 and lies within 1..26, so Run has to test for it before asking here.
bool IsAltKeyCharacter(uint8_t key) { return key == ' ' || key == kKeyTab || (key >= 1 && key <= 26); }

bool IsAltKeyScan(uint8_t scan) {
  return scan == kKeyIns || scan == kKeyDel || (scan >= kKeyF2 && scan <= kKeyF9) ||
         IsAltLetterScan(scan);
}

class MenuRun {
 public:
  // Members are initialised in the order of their declaration, so count_ must stay declared before
  // current_, whose clamp uses it. A selection of 0, as ESC leaves it, highlights entry 1.
  MenuRun(const MenuRecord& menu, int selection, bool arrowsClose)
      : menu_(menu),
        count_(std::clamp<int>(menu.count, 1, kMaxMenuEntries)),
        current_(std::clamp(selection, 1, count_)),
        arrowsClose_(arrowsClose) {}

  void Draw(bool openWindow) {
    // The frame leaves a blank cell on both sides of the texts: with x 10 and width 20 it spans
    // columns 9..32, the texts 11..30.
    const int x1 = menu_.x - 1, x2 = menu_.x + menu_.width + 2;
    const int y2 = menu_.y + count_ + 1;
    if (openWindow)
      OpenWindow(x1, menu_.y, x2, y2, Attr(attrNormal), true, true);
    else
      DrawFrame(x1, menu_.y, x2, y2, Attr(attrNormal), true, true);
    if (!menu_.title.empty()) WriteCenteredBetween(x1, x2, menu_.y, menu_.title);
    for (int i = 1; i <= count_; ++i) DrawEntry(i, false);
    DrawEntry(current_, true);
  }

  int Run() {
    for (;;) {
      const uint8_t key = ReadKey();
      // The old note goes before the key is acted on, so each return leaves row 25 restored and
      // the next note saves the line that belongs there.
      note_.Clear();
      if (Toolkit().extendedKey) {
        switch (key) {
          case kKeyF1: CallHelp(); break;
          case kKeyDown: MoveTo(current_ == count_ ? 1 : current_ + 1); break;
          case kKeyUp: MoveTo(current_ == 1 ? count_ : current_ - 1); break;
          case kKeyHome: case kKeyPgUp: MoveTo(1); break;
          case kKeyEnd: case kKeyPgDn: MoveTo(count_); break;
          case kKeyLeft: if (arrowsClose_) return kMenuLeft; break;
          case kKeyRight: if (arrowsClose_) return kMenuRight; break;
          default:
            if (IsAltKeyScan(key) && Search(menu_.altKeys, key)) return current_;
        }
        // A scan code must not reach the character tests below: Down, 50h, has the same number as
        // the letter P.
        continue;
      }
      const uint8_t upper = UpperCaseChar(key);
      if (key == kKeyEnter) {
        if (menu_.selectable[current_ - 1]) return current_;
        SayWhyNotSelectable();
      } else if (key == kKeyEscape) {
        return kMenuEscape;
      } else if (IsAltKeyCharacter(key)) {
        if (Search(menu_.altKeys, key)) return current_;
      } else if (IsMenuHotKey(upper)) {
        if (Search(menu_.hotKeys, upper)) return current_;
      }
    }
  }

 private:
  void DrawEntry(int i, bool highlighted) {
    const bool selectable = menu_.selectable[i - 1];
    const HotAttrs& attrs = highlighted ? (selectable ? Toolkit().menuSelectedAttrs : Toolkit().menuDisabledSelectedAttrs)
                                        : (selectable ? Toolkit().menuNormalAttrs : Toolkit().menuDisabledAttrs);
    WriteHotText(menu_.items[i - 1], menu_.y + i, menu_.x + 1, attrs);
  }

  void MoveTo(int i) {
    if (i == current_) return;
    DrawEntry(current_, false);
    current_ = i;
    DrawEntry(current_, true);
  }

  // From the highlighted entry downwards, wrapping once round. True when the entry
  // found can be chosen; an unselectable one is only highlighted.
  bool Search(const std::array<uint8_t, kMaxMenuEntries>& keys, uint8_t key) {
    for (int k = 0; k < count_; ++k) {
      // With 5 entries and current_ 4 the order is 4, 5, 1, 2, 3. The first match ends the search,
      // even an unselectable one ahead of another entry with the same key.
      const int i = (current_ - 1 + k) % count_ + 1;
      if (keys[i - 1] != key) continue;
      MoveTo(i);
      if (menu_.selectable[i - 1]) return true;
      SayWhyNotSelectable();
      return false;
    }
    return false;
  }

  // The highlighted entry cannot be chosen: nothing runs, and row 25 says why
  // until the next key.
  void SayWhyNotSelectable() {
    const std::string& reason = menu_.whyNotSelectable[current_ - 1];
    if (reason.empty()) return;
    Beep(100, 20, Toolkit().soundOn);
    note_.Show(reason, Attr(attrError));
  }

  const MenuRecord menu_;  // a copy: commands may refill the shared record
  const int count_;
  int current_;
  bool arrowsClose_;
  PassingNote note_;
};

}  // namespace

void RunMenu(const MenuRecord& menu, bool openWindow, int& selection,
             const MenuOptions& options) {
  MenuRun run(menu, selection, options.arrowsClose);
  run.Draw(openWindow);
  // The key line must stand before Run starts, since a note copies row 25 when it is shown and
  // later puts that copy back.
  if (options.menuKeyLine) ShowKeyLine(MenuKeyLine(), kKeyLineRow, Toolkit().menuNormalAttrs);
  if (options.menuTitle) ShowTitle("MENÜ"_cp);
  selection = run.Run();
}

}  // namespace karto
