// The state of the text toolkit for the whole run: keyboard and sound, the screen's
// facts, the palette in use, the help connection and the shared menu records.
#pragma once

#include <array>
#include <cstdint>

#include "ui/help_hook.h"
#include "ui/menu.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace karto {

struct ToolkitState {
  ToolkitState();  // palette 1 loaded, everything else at its start value

  bool extendedKey = false;  // the last ReadKey gave a scan code
  bool soundOn = true;       // tones are produced

  // Screen facts, set by InitScreen.
  bool colourScreen = true;  // option -M clears it
  AdapterType adapterType = kAdapterVga;
  bool snowAvoidance = false;  // only a CGA needs it; a terminal never does

  // The palette in use; SetPalette fills it and the four sets after it.
  std::array<uint8_t, kPaletteSlots> palette{};
  HotAttrs menuNormalAttrs{};            // selectable entries, the menu bar, key lines
  HotAttrs menuSelectedAttrs{};          // highlighted selectable entry
  HotAttrs menuDisabledAttrs{};          // entry that cannot be chosen
  HotAttrs menuDisabledSelectedAttrs{};  // highlighted entry that cannot be chosen

  // Every screen sets helpContext before it reads keys (0: no help); F1 calls
  // helpProcedure with it, which start-up installs (nullptr until then).
  uint8_t helpContext = 0;
  HelpProcedure helpProcedure = nullptr;
  bool helpFileOpen = false;  // the help file could be opened at start-up

  MenuRecord menuRecord;  // the shared record a menu definition fills for RunMenu
  MenuBarRecord menuBar;  // the shared bar
};

// The one toolkit state of the running program.
ToolkitState& Toolkit();

}  // namespace karto
