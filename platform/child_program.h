// Programs started from KARTO as host child processes: which host program a DOS
// program becomes, the command shell, and running either with the terminal handed
// over.
//
// No shell ever reads a command line built from outside input: a program file
// with the execute bit on a directory drive runs directly with its parameters
// split at blanks; a DOS program (.EXE .COM .BAT) runs through the runner line of
// KARTO.DRV ("RUN: <command>"), split into words once, where each placeholder
// fills one argument:
//   {dospath}   the program's DOS path        ("A:\SPIELE\TETRIS.EXE")
//   {hostpath}  its host path (directory drives only; elsewhere the launch is refused)
//   {drive}     the drive's image file or folder on the host
//   {params}    the parameters as one argument (a word of only {params} is left
//               out when there are none)
// A word may be put in double quotes to hold blanks. Texts go to the host in UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct ChildProgram {
  std::vector<std::string> arguments;  // arguments[0] is the program
  std::string directory;               // the host directory it starts in
};

// The runner line of the drive map (nullopt: none).
void SetRunnerLine(std::optional<std::string> line);
const std::optional<std::string>& RunnerLine();
// The words of a runner line; false for an unclosed quote or no word at all.
bool SplitRunnerLine(std::string_view line, std::vector<std::string>& words);

// True for a file the launch would start: an .EXE, .COM or .BAT file, or a file
// with the execute bit on a directory drive.
bool IsProgramFile(std::string_view dosPath);

// The child for a DOS program and its parameters (CP437). Errors: kFileNotFound
// or kPathNotFound when it is not there; kAccessDenied when it is no program or
// what it needs cannot be passed (a runner that asks for a host path the drive
// lacks); kInvalidFunction for a DOS program without a runner line.
uint16_t PlanProgram(std::string_view dosPath, std::string_view parameters, ChildProgram& child);
// The command shell: COMSPEC when set, else $SHELL, else /bin/sh.
ChildProgram PlanShell();

// Runs the child to its end while KARTO ignores Ctrl-C and Ctrl-\ (the child gets
// them as usual); the caller hands the terminal over first. kOk once the child has
// started, whatever its exit status; otherwise the DOS error of the start:
// kFileNotFound, kAccessDenied (also arguments too long for the host),
// kInsufficientMemory.
uint16_t RunChild(const ChildProgram& child);

}  // namespace dos
