// KARTO's command line: -M (monochrome), -S directory (swap), -D file (the drive
// map to read instead of KARTO.DRV from KARTO's own places) and -K name (a
// catalogue to open once the desktop stands).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace karto {

struct CommandLine {
  bool monochrome = false;
  std::optional<std::string> swapDirectory;  // -S, upper case, ending in "\" or ":"
  std::optional<std::string> catalogue;      // -K, the DOS name as given
  // Set when the program must end at once (exit code 0) after writing these lines
  // (CP437) to the console, once the screen has been given back.
  bool endProgram = false;
  std::vector<std::string> consoleLines;
};

// Evaluates the parameters (CP437) from the first to the last.
CommandLine ParseCommandLine(const std::vector<std::string>& parameters);

// The host file named by -D, read before the drives exist (ParseCommandLine
// checks the -S directory on them): the parameters as the host passed them.
std::optional<std::string> DriveMapOption(const std::vector<std::string>& parameters);

// The usage text, one line per entry.
std::vector<std::string> UsageLines();

}  // namespace karto
