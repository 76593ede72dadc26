// KARTO from start to end: the entry's initialisation order, StartUp, the main
// loop, ShutDown and Terminate.
#pragma once

#include <string>
#include <vector>

namespace karto {

// The program's entry; parameters as the host passes them (UTF-8).
int RunKarto(int argc, char** argv);

// Reads command line and configuration, selects the palette, builds the menu bar,
// scans the drives and allocates the page cache. Ends the program on any failure.
void StartUp(const std::vector<std::string>& parameters);
// The menu-bar loop; returns when quitRequested is set.
void MainLoop();
// Closes the catalogue, releases the page cache, saves the configuration, ends.
[[noreturn]] void ShutDown();
// Clears the screen, restores the attribute and cursor found at start, gives the
// terminal back, writes the lines (CP437) to the console and ends with exit code 0.
[[noreturn]] void Terminate(const std::vector<std::string>& consoleLines = {});

}  // namespace karto
