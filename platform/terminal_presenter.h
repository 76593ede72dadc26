// The presenter of the running program: the screen on an ncursesw terminal, keys
// from its keyboard.
//
// It needs at least 80 × 25 cells; on a smaller terminal it shows a notice and
// delivers no key until the terminal is large enough. It draws only the cells that
// changed since the last Show, redraws everything after a resize and after a child
// program (Suspend/Resume), and gives the terminal back as it was found on every way
// out of the program (see terminal_guard.h).
#pragma once

#include <memory>
#include <string>

#include "platform/screen.h"

namespace screen {

// Takes over the terminal on standard input and output. Returns nullptr and a
// message in `error` when they are not a terminal or curses cannot drive it.
// Only one terminal presenter may exist at a time.
std::unique_ptr<Presenter> MakeTerminalPresenter(std::string& error);

}  // namespace screen
