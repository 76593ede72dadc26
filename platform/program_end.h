// The one way KARTO ends once it runs. The normal end, the fatal window error and
// the unrepairable catalogue all come here, so that the terminal is always given
// back before anything is written to the console, and the exit code is the one the
// caller names: 0, or 1 for the two emergency ends.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace screen {

// Writes CP437 lines to the console as UTF-8.
void WriteConsoleLines(const std::vector<std::string>& cp437Lines);

// Gives the terminal back (the presenter restores it), writes the lines, waits
// `linger` so that they can be read, and exits with exitCode. The engine's exit
// handler still closes the open record files.
[[noreturn]] void EndProgram(int exitCode, const std::vector<std::string>& cp437Lines = {},
                             std::chrono::milliseconds linger = std::chrono::milliseconds(0));

}  // namespace screen
