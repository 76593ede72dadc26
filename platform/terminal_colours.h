// How a BIOS attribute byte looks on a terminal.
//
// BIOS colours number blue-green-red (1 blue, 4 red), curses red-green-blue (1 red,
// 4 blue), so bits 0 and 2 are swapped; bit 3 is the bright half of the 16 colours.
#pragma once

#include <cstdint>

namespace screen {

enum class ColourDepth : uint8_t { kMonochrome, kEight, kSixteen };

struct CellLook {
  int foreground = 7;  // curses colour number: 0..15 with kSixteen, 0..7 otherwise
  int background = 0;  // curses colour number 0..7
  bool bold = false;   // a bright foreground where the terminal has only 8 colours
  bool blink = false;  // attribute bit 7
  bool reverse = false;  // monochrome: a light background
  bool operator==(const CellLook&) const = default;
};

constexpr int TerminalColour(int biosColour) {
  return (biosColour & 0x0A) | ((biosColour & 1) << 2) | ((biosColour & 4) >> 2);
}

CellLook LookOf(uint8_t attribute, ColourDepth depth);

}  // namespace screen
