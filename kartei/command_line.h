// The companion program's command line: a subcommand (German name or English
// alias), its options and the catalogue, given as a host path that the drive map
// turns into the DOS name KARTO itself would use for it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace karto {

// Exit statuses: success; a search that found nothing (or a read-in in which an
// image failed); a failure or a command line that cannot be run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitPartly = 1;
inline constexpr int kExitFailed = 2;

// Runs one command; arguments without the program name, UTF-8. Records go to
// out, messages to err. The drive map and the engine must be set up.
int RunKartei(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

}  // namespace karto
