/*
 * Builds the shared state on first use, with palette 1 loaded.
 */
#include "ui/toolkit_state.h"

namespace karto {

ToolkitState::ToolkitState() { LoadPalette(*this, 1); }

ToolkitState& Toolkit() {
  static ToolkitState state;
  return state;
}

}  // namespace karto
