// The menu bar on row 1 (the main program's, and with other contents the file
// manager's).
//
// The bar line itself is drawn with the desktop; RunMenuBar only moves the
// highlight and reads keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace karto {

inline constexpr int kMaxBarItems = 6;

struct MenuBarRecord {
  std::string text;  // the whole bar line with 01h markers (max 80)
  std::array<uint8_t, kMaxBarItems> columns{};
  std::array<std::string, kMaxBarItems> items;  // item texts with markers (max 15)
  std::string hotKeys;   // hot-key letter of item i at position i (max 6)
  std::string exitKeys;  // codes that end the bar with that code: Tab, F2..F9, Shift-Tab
  uint8_t count = 0;
  uint8_t current = 1;  // highlighted item, kept between calls
  bool escAllowed = false;
  bool showTitle = true;
  bool showKeyLine = true;
  std::string keyLine;
  uint8_t row = 1;
};

// The shared bar is Toolkit().menuBar (ui/toolkit_state.h).

// The bar key line: the two arrows, then Enter symbol "-Auswahl", keys marked.
std::string BarKeyLine();

// Runs the shared bar. presetKey, when not 0, is taken as the first key (an
// ordinary key) and nothing is shown on row 25 or in the title field. Returns the
// chosen item 1..count, 0 after ESC (when allowed), or an exit-key code.
int RunMenuBar(uint8_t presetKey = 0);

}  // namespace karto
