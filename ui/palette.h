// The colour palettes and the attribute sets of hot-key texts.
//
// Colours are always named by palette slot, never by value, so that switching the
// palette recolours the whole program.
#pragma once

#include <array>
#include <cstdint>

namespace karto {

enum PaletteSlot : uint8_t {
  attrNormal = 0,    // menu bar, menu entries, dialog windows
  attrSelected = 1,  // highlighted entry, selection bar
  attrHotKey = 2,    // hot-key letters, keys in key lines
  attrHelp = 3,      // help window
  attrInfo = 4,      // notices
  attrAbort = 5,     // the " abgebrochen!" notice and progress notices
  attrTitle = 6,     // title field on row 1
  attrError = 7,     // error messages
  attrDesktop = 8,   // desktop background, list windows
  attrValue = 9,     // data values in masks and lists
  attrStatus = 10,   // values on the status line
  attrInput = 11,    // input windows
  attrField = 12,    // the input field being edited
};
inline constexpr int kPaletteSlots = 13;
inline constexpr int kMonoPalette = 4;

// Byte 0: plain text; byte 1: text between 01h markers (bytes 2 and 3 belong to
// the markers 02h and 03h, which KARTO's texts do not use).
using HotAttrs = std::array<uint8_t, 4>;

struct ToolkitState;

// The colour of a slot in the palette in use (Toolkit().palette).
uint8_t Attr(PaletteSlot slot);

// Loads palette 1, 2 or 3 into the toolkit's state; any other number loads
// palette 4 (Mono).
void SetPalette(int number);
// The same into the given state.
void LoadPalette(ToolkitState& state, int number);

}  // namespace karto
