// Starting a program chosen in the file manager, and the command shell.
//
// KARTO hands the terminal to the child and takes it back afterwards: its screen is
// drawn again and the drive letters are scanned again, since the child may have
// changed any of them, and the directory tree is marked stale. Which host program a DOS program becomes is the platform's
// business (platform/child_program.h): a file with the execute bit on a directory
// drive runs directly, a DOS program through the runner line of KARTO.DRV; no shell
// ever reads the parameters. A child that starts is a success whatever its exit
// status. The caller re-reads what it shows (the file manager its panel and tree).
#pragma once

#include <string>
#include <string_view>

namespace karto {

// Asks for the parameters ("F2-OK!", ESC cancels) and runs the program; a launch
// that fails shows "FEHLER beim Aufruf von: " and the file's name.
void LaunchProgram(const std::string& fileName);
// Runs the command shell; programName is named in the hint "Mit EXIT zurück zu ...".
void OsShell(const std::string& programName);
// Runs a DOS program with its parameters, or the command shell when program is
// empty, with the terminal handed over: `hint` is written on the console before
// the child, and with waitForKey "Beliebige Taste..." waits for a key after it, so
// that its output can be read. True when the child started.
bool RunProgram(std::string_view program, std::string_view parameters, std::string_view hint, bool waitForKey);

}  // namespace karto
