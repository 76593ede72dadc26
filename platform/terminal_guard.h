// Gives the terminal back as it was found on every way out of the program: the
// normal end, exit(), and the fatal signals (SIGSEGV, SIGABRT, SIGTERM, SIGINT,
// SIGHUP), whose handlers restore the terminal and then let the signal take its
// default course.
#pragma once

#include <string_view>

namespace screen {

// Remembers the terminal modes of standard input as they are now; call before
// curses changes them.
void SaveTerminalModes();
// Arms the guard: `leaveSequence` is what the terminal needs to leave the full-screen
// mode (cursor back, colours off, normal screen). Installs the handlers once.
void ArmTerminalGuard(std::string_view leaveSequence);
// The program gave the terminal back itself (endwin); the guard has nothing to do.
void DisarmTerminalGuard();
// Restores the saved modes and writes the leave sequence, if armed. Safe in a
// signal handler: it only calls write() and tcsetattr().
void RestoreTerminalNow();

}  // namespace screen
