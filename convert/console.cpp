#include "convert/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/cp437.h"

namespace karto {

void TerminalConsole::Line(std::string_view cp437text) {
  const std::string text = cp437::ToUtf8(cp437text) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

int TerminalConsole::WaitKey() {
  const bool terminal = isatty(STDIN_FILENO) == 1;
  termios saved{};
  if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  unsigned char key = 0;
  const ssize_t got = read(STDIN_FILENO, &key, 1);
  // A lone ESC is the Esc key; an ESC followed at once by more bytes is a function
  // or cursor key, which counts as "any other key".
  if (terminal && got == 1 && key == kEscapeKey) {
    pollfd more{STDIN_FILENO, POLLIN, 0};
    if (poll(&more, 1, 30) == 1) key = 0;
  }
  if (terminal) {
    tcflush(STDIN_FILENO, TCIFLUSH);  // the rest of a function-key sequence, typed-ahead keys
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  return got == 1 ? key : -1;
}

}  // namespace karto
