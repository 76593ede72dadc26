#include "platform/end_request.h"

#include <signal.h>

#include <utility>

#include "platform/terminal_guard.h"

namespace screen {

namespace {

volatile sig_atomic_t requested = 0;
std::function<void()> endHandler;

void OnEndSignal(int signal) {
  if (requested) {
    // Asked twice: the program did not get to its end, so it ends the hard way.
    RestoreTerminalNow();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
    return;
  }
  requested = 1;
}

}  // namespace

void RequestEndOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking key read returns, so the request is seen at once.
  action.sa_flags = 0;
  for (int signal : {SIGHUP, SIGTERM}) sigaction(signal, &action, nullptr);
}

void RequestEnd() { requested = 1; }

bool EndRequested() { return requested != 0; }

void SetEndHandler(std::function<void()> handler) { endHandler = std::move(handler); }

void RunEndHandlerOnce() {
  static bool running = false;
  if (running || !endHandler) return;
  running = true;
  endHandler();
}

}  // namespace screen
