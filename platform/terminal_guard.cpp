#include "platform/terminal_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>

#include "platform/read_mapping.h"

namespace screen {

namespace {
// Fixed storage: the signal handler must not allocate.
struct Saved {
  termios modes{};
  bool haveModes = false;
  std::array<char, 256> leave{};
  std::size_t leaveLength = 0;
};
Saved saved;
std::atomic<bool> armed{false};

constexpr std::array kFatalSignals = {SIGSEGV, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGBUS,
                                      SIGFPE, SIGILL};

void OnFatalSignal(int signal) {
  RestoreTerminalNow();
  // The handler was reset to the default on entry (SA_RESETHAND), and SA_NODEFER
  // lets the signal through at once: the program ends as the signal demands.
  raise(signal);
}

void OnExit() { RestoreTerminalNow(); }

void InstallHandlersOnce() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int signal : kFatalSignals) {
      struct sigaction previous {};
      sigaction(signal, nullptr, &previous);
      // A signal the caller chose to ignore stays ignored.
      if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
    }
    // The handler that keeps a file cut short under a mapping from ending the
    // program stays in front; other bus errors still reach this one.
    dos::InstallMappedReadGuard();
    std::atexit(OnExit);
    return true;
  }();
  (void)installed;
}
}  // namespace

void SaveTerminalModes() {
  saved.haveModes = tcgetattr(STDIN_FILENO, &saved.modes) == 0;
}

void ArmTerminalGuard(std::string_view leaveSequence) {
  saved.leaveLength = std::min(leaveSequence.size(), saved.leave.size());
  std::copy_n(leaveSequence.begin(), saved.leaveLength, saved.leave.begin());
  InstallHandlersOnce();
  armed = true;
}

void DisarmTerminalGuard() { armed = false; }

void RestoreTerminalNow() {
  if (!armed.exchange(false)) return;
  if (saved.leaveLength > 0) {
    const ssize_t written = write(STDOUT_FILENO, saved.leave.data(), saved.leaveLength);
    (void)written;  // nothing more can be done about a terminal that is gone
  }
  if (saved.haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &saved.modes);
}

}  // namespace screen
