// The state of the program's own run: the main loop's end, the key handed on
// between pull-downs and where the configuration lives.
#pragma once

#include <cstdint>
#include <string>

namespace karto {

struct AppState {
  bool quitRequested = false;
  // Key handed to RunMenuBar in the next pass of the main loop: the hot key of the
  // neighbouring pull-down after the user left one with an arrow key, else 0.
  uint8_t menuBarKey = 0;
  // Host path of the configuration file, fixed by LoadConfig.
  std::string configFileName;
};

inline AppState& App() {
  static AppState state;
  return state;
}

}  // namespace karto
