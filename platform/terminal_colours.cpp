/*
 * Splits a BIOS attribute byte into foreground, background and blink, then fits the colours to
 * what the terminal's depth can show.
 */
#include "platform/terminal_colours.h"

namespace screen {

CellLook LookOf(uint8_t attribute, ColourDepth depth) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  CellLook look;
  look.blink = (attribute & 0x80) != 0;
  switch (depth) {
    case ColourDepth::kSixteen:
      look.foreground = TerminalColour(foreground);
      look.background = TerminalColour(background);
      break;
    case ColourDepth::kEight:
      look.foreground = TerminalColour(foreground & 0x07);
      look.background = TerminalColour(background);
      // Attribute 1Eh has foreground 14: bit 3 becomes bold, and the remaining 6 maps to curses
      // colour 3.
      look.bold = (foreground & 0x08) != 0;
      break;
    case ColourDepth::kMonochrome:
      look.bold = (foreground & 0x08) != 0;
      look.reverse = background != 0;
      break;
  }
  return look;
}

}  // namespace screen
