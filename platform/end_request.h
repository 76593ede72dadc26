// An orderly end asked for from outside: the terminal closed (SIGHUP) or the system
// asking the program to stop (SIGTERM). The signal handler only notes the request;
// the next key read (where every dialog and every long operation waits or polls)
// runs the program's end handler in ordinary code, which abandons unfinished work,
// closes the catalogue, writes the configuration and ends through EndProgram. A
// second such signal while the first is pending ends the program at once, as the
// signal's default would.
#pragma once

#include <functional>

namespace screen {

// Installs the handlers for SIGHUP and SIGTERM (after the terminal guard).
void RequestEndOnSignals();
// The same request from inside the program (the key named by the too-small notice).
void RequestEnd();
bool EndRequested();

// What the end does; it is expected not to return. Without one, key reads answer
// ESC from then on, so that every dialog unwinds.
void SetEndHandler(std::function<void()> handler);
// Called by the key reads once a request is pending: runs the handler the first time.
void RunEndHandlerOnce();

}  // namespace screen
