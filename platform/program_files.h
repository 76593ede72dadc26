// Where KARTO's own files live on the host: the program directory (the
// executable's, or $KARTO_HOME outright), the directory for the files KARTO
// writes, and the places the help file is looked for. All host paths.
#pragma once

#include <string>
#include <vector>

namespace dos {

std::string ProgramDirectory();
// The program file's name without directory and extension, upper case ("KARTO");
// the files named after it are NAME.CFG, NAME.HLP, NAME.SWP.
std::string ProgramName();
// True when the executable lies in the build tree it was built in (the build
// folder, or the demo started from it); anywhere else KARTO is installed.
bool RunsFromItsBuildTree();
// The directory for the files KARTO writes: the program directory when it is
// KARTO's own (named by $KARTO_HOME, or the build tree's) and can be written;
// otherwise, and always for an installed KARTO (also one run as root), the user's
// $XDG_CONFIG_HOME/karto (default ~/.config/karto), created when missing.
std::string WritableFilesDirectory();
// KARTO's own places, in order, without doubles: the writable directory, then
// the program directory. Files that can carry commands are read only from here.
std::vector<std::string> OwnDirectories();
// The directories a file KARTO reads is looked for in, in order, without
// doubles: its own places, then the current directory.
std::vector<std::string> ReadDirectories();
// The help file's directories: those of ReadDirectories, then the installation's
// data directory (<prefix>/share/karto beside <prefix>/bin).
std::vector<std::string> HelpDirectories();
// The first of `directories` holding `fileName` (matched without regard to
// case, as DOS would), as a full host path; "" when none has it.
std::string FindHostFile(const std::vector<std::string>& directories, const std::string& fileName);

}  // namespace dos
