// The demo side of a test that drives its own binary in a real terminal.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "platform/screen.h"
#include "platform/terminal_presenter.h"

namespace tmux_support {

// Installs the terminal presenter; without a usable terminal says why on stderr and
// returns false (the demo then exits with 2).
inline bool InstallTerminalPresenter() {
  std::string error;
  auto presenter = screen::MakeTerminalPresenter(error);
  if (!presenter) {
    std::fprintf(stderr, "demo: %s\n", error.c_str());
    return false;
  }
  screen::SetPresenter(std::move(presenter));
  return true;
}

}  // namespace tmux_support
