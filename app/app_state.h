// The state of the program's own run: the main loop's end, the key handed on
// between pull-downs, the pull-downs' remembered entries, the screen as found at
// start and where the configuration lives.
#pragma once

#include <cstdint>
#include <string>

namespace karto {

struct AppState {
  bool quitRequested = false;
  // Key handed to RunMenuBar in the next pass of the main loop: the hot key of the
  // neighbouring pull-down after the user left one with an arrow key, else 0.
  uint8_t menuBarKey = 0;
  // The entries the pull-downs open with: the user's last choice, for the whole run.
  struct PullDownChoices {
    int file = 1, extra = 1, diskette = 1, print = 1, other = 1;
  } pullDownChoices;
  // The screen as found at start, given back when the program ends.
  struct StartScreen {
    uint8_t attribute = 0x07;
    uint8_t cursorStart = 6, cursorEnd = 7;
  } startScreen;
  // Host path of the configuration file, fixed by LoadConfig.
  std::string configFileName;
  // The catalogue named with -K, opened once the desktop stands; empty without.
  std::string startCatalogue;
};

inline AppState& App() {
  static AppState state;
  return state;
}

}  // namespace karto
