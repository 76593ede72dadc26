// Framed pull-down and pop-up menus of up to 10 entries.
//
// A menu definition fills the shared menuRecord completely and calls RunMenu,
// which works on its own copy: a command started from a menu may fill the record
// again for another menu.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace karto {

inline constexpr int kMaxMenuEntries = 10;

struct MenuRecord {
  std::string title;  // max 75, centred on the top frame line when not empty
  // Entry texts with 01h markers around the hot-key letter, padded to `width` cells.
  std::array<std::string, kMaxMenuEntries> items;
  std::array<uint8_t, kMaxMenuEntries> hotKeys{};  // upper-case letter, digit or Ä/Ö/Ü
  // A second key: a scan code of an extended key or a control character; 0 = none.
  std::array<uint8_t, kMaxMenuEntries> altKeys{};
  std::array<bool, kMaxMenuEntries> selectable{};
  // Why an entry cannot be chosen, shown on row 25 when its hot key or Enter lands
  // on it; empty: nothing is shown.
  std::array<std::string, kMaxMenuEntries> whyNotSelectable;
  uint8_t x = 0;      // column left of the texts; they begin at x + 1
  uint8_t y = 0;      // row of the top frame line; entry i is on row y + i
  uint8_t width = 0;  // screen width of the entry texts
  uint8_t count = 0;  // 1..10
};

// The shared record is Toolkit().menuRecord (ui/toolkit_state.h).

// How one run of a menu behaves.
struct MenuOptions {
  bool arrowsClose = false;  // Left and Right close the menu with 11 and 12
  bool menuKeyLine = true;   // the opening menu shows the menu key line on row 25
  bool menuTitle = true;     // the opening menu shows "MENÜ" in the title field
};

// What a run of a menu answers: the entry chosen (1..count), or how the menu was
// left: ESC, or Left and Right where the arrows close it.
enum MenuResult : int { kMenuEscape = 0, kMenuLeft = 11, kMenuRight = 12 };

// The menu key line: Enter symbol "-Auswahl", "ESC-Abbruch", keys marked.
std::string MenuKeyLine();

// Starts a definition: title, place, width and count; every entry empty,
// selectable and without a second key.
void StartMenu(MenuRecord& menu, std::string_view title, int x, int y, int width, int count);
// Entry i (1..count) from a marked text, padded to the menu width; its hot key is
// the upper case of the first marked character.
void SetMenuEntry(MenuRecord& menu, int i, std::string_view markedText, bool selectable = true,
                  uint8_t altKey = 0);

// Entry i (1..count) cannot be chosen, for the reason given (see whyNotSelectable).
void DisableMenuEntry(MenuRecord& menu, int i, std::string_view reason);

// selection: on entry the highlighted entry (1..count), on exit the result code
// (0 ESC, 1..count the entry, 11/12 the arrows with arrowsClose). With openWindow
// the menu is a window with shadow and frame, else only a cleared frame is drawn.
// The window stays open; the caller closes it.
void RunMenu(const MenuRecord& menu, bool openWindow, int& selection,
             const MenuOptions& options = {});

}  // namespace karto
