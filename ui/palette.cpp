#include "ui/palette.h"

#include "ui/toolkit_state.h"

namespace karto {

namespace {
using Palette = std::array<uint8_t, kPaletteSlots>;

constexpr std::array<Palette, 4> kPalettes = {{
    {0x70, 0x0F, 0x74, 0x5F, 0x3F, 0x1F, 0x5F, 0x4E, 0x17, 0x1E, 0x1F, 0x30, 0x4F},
    {0x30, 0x4F, 0x34, 0x6F, 0x5F, 0x3F, 0x5F, 0x4E, 0x47, 0x4E, 0x4F, 0x4F, 0x70},
    {0x0B, 0x4F, 0x0C, 0x0A, 0x0A, 0x0E, 0x0D, 0x0C, 0x02, 0x0E, 0x0F, 0x0B, 0x70},
    {0x07, 0x70, 0x0F, 0x0F, 0x70, 0x0F, 0x70, 0x70, 0x07, 0x0F, 0x0F, 0x0F, 0x70},
}};

struct MenuSets {
  HotAttrs normal, selected, disabled, disabledSelected;
};

constexpr MenuSets DeriveSets(const Palette& p, bool mono) {
  const uint8_t normal = p[attrNormal];
  const uint8_t selected = p[attrSelected];
  // The hot key of a highlighted entry is the selection colour a shade darker; on
  // the mono palette that would vanish, so it is bright white on grey instead.
  const uint8_t selectedHot = mono ? uint8_t{0x7F} : static_cast<uint8_t>(selected & 0xFE);
  return {{normal, p[attrHotKey], normal, normal},
          {selected, selectedHot, selected, selected},
          {normal, normal, normal, normal},
          {selected, selected, selected, selected}};
}
}  // namespace

uint8_t Attr(PaletteSlot slot) { return Toolkit().palette[slot]; }

void SetPalette(int number) { LoadPalette(Toolkit(), number); }

void LoadPalette(ToolkitState& state, int number) {
  const bool mono = number < 1 || number > 3;
  state.palette = kPalettes[mono ? kMonoPalette - 1 : number - 1];
  const MenuSets sets = DeriveSets(state.palette, mono);
  state.menuNormalAttrs = sets.normal;
  state.menuSelectedAttrs = sets.selected;
  state.menuDisabledAttrs = sets.disabled;
  state.menuDisabledSelectedAttrs = sets.disabledSelected;
}

}  // namespace karto
