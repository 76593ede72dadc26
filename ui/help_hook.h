// The connection from F1 to the help viewer.
//
// Every screen sets helpContext before it reads keys (0 means no help); F1 calls
// the installed help procedure with it. Start-up installs the help viewer.
#pragma once

#include <cstdint>

namespace karto {

using HelpProcedure = void (*)(uint8_t context);
// helpContext and helpProcedure are in Toolkit() (ui/toolkit_state.h).

// F1: the help procedure with the current helpContext; nothing without one.
void CallHelp();

}  // namespace karto
