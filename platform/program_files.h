// Where KARTO's own files live on the host: the program directory (the
// executable's, or $KARTO_HOME outright), the directory for the files KARTO
// writes (the program directory, or $XDG_CONFIG_HOME/karto when that cannot be
// written), and the places the help file is looked for. All host paths.
#pragma once

#include <string>
#include <vector>

namespace dos {

std::string ProgramDirectory();
// The program file's name without directory and extension, upper case ("KARTO");
// the files named after it are NAME.CFG, NAME.HLP, NAME.SWP.
std::string ProgramName();
// Created when it is the per-user directory and does not exist yet.
std::string WritableFilesDirectory();
// The directories a file KARTO reads is looked for in, in order, without
// doubles: the writable directory, the program directory, the current directory.
std::vector<std::string> ReadDirectories();
// The help file's directories: those of ReadDirectories, then the installation's
// data directory (<prefix>/share/karto beside <prefix>/bin).
std::vector<std::string> HelpDirectories();
// The first of `directories` holding `fileName` (matched without regard to
// case, as DOS would), as a full host path; "" when none has it.
std::string FindHostFile(const std::vector<std::string>& directories, const std::string& fileName);

}  // namespace dos
