/*
 * Drives a program inside a detached tmux server by running tmux commands through the shell and
 * reading what they print. The constructor writes a shell script and starts it in a pane;
 * afterwards keys go in and the pane is captured anew for every look at the screen, so no screen
 * contents are kept here. The waiting methods repeat such a capture until a condition holds or the
 * time is up. Sending keys does not wait for the program to react, so callers wait for the
 * expected screen before going on.
 */
#include "tests/e2e/tmux_session.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/cp437.h"

namespace {

// Inside single quotes the shell takes everything literally except the quote itself, which is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Blocks until the command closes its output. The exit status is dropped, so a failing command
// shows only in the text it printed.
std::string Run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string output;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  pclose(pipe);
  return output;
}

// A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

template <typename Predicate>
bool Poll(double seconds, Predicate done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last try after the deadline, so a condition met during the final sleep still counts and
  // `done` runs at least once even with a limit of 0.
  return done();
}

// Tells apart the sessions of one process; the process id in the socket name tells apart test
// programs running at the same time.
int counter = 0;

}  // namespace

TmuxSession::TmuxSession(const std::filesystem::path& directory, const std::string& command,
                         int width, int height)
    : socket_("karto-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter)),
      width_(width) {
  const std::filesystem::path script = directory / "run-in-tmux.sh";
  // The temporary stream closes at the end of this statement, so the script is complete before
  // tmux starts it. The sleep keeps the pane alive after the command ends; without it the last
  // screen and the exit line would be gone.
  std::ofstream(script) << "cd " << Quote(directory.string()) << "\n"
                        << command << "\n"
                        << "echo \"[exit $?]\"\n"
                        << "sleep 600\n";
  Tmux("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) +
       " -s karto " + Quote("sh " + script.string()));
}

TmuxSession::~TmuxSession() { Tmux("kill-server"); }

// The private socket and the empty configuration keep the user's own tmux server and settings out
// of the tests. Error messages are returned along with the output.
std::string TmuxSession::Tmux(const std::string& arguments) const {
  return Run("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>&1");
}

// `keys` reaches the shell unquoted, so several key names separated by blanks can go in one call.
void TmuxSession::Keys(const std::string& keys) const { Tmux("send-keys -t karto " + keys); }

void TmuxSession::Text(const std::string& text) const {
  Tmux("send-keys -t karto -l " + Quote(text));
}

std::vector<std::string> TmuxSession::Rows() const {
  std::vector<std::string> rows{""};
  for (const std::string& line : Lines(Tmux("capture-pane -p -N -t karto"))) {
    std::string row = cp437::FromUtf8(line);
    // Done after the conversion to one byte per character, so an index into the row is a screen
    // column.
    row.resize(static_cast<std::size_t>(width_), ' ');
    rows.push_back(row);
  }
  return rows;
}

std::vector<int> TmuxSession::Styles(int row) const {
  const std::vector<std::string> lines = Lines(Tmux("capture-pane -p -e -N -t karto"));
  std::vector<int> styles;
  if (row < 1 || row > static_cast<int>(lines.size())) return styles;
  const std::string& line = lines[row - 1];
  // Goes up at each colour sequence, even one that brings back earlier colours, so numbers compare
  // only within one capture: ESC[31m AB ESC[0m C, without the blanks, gives 1 1 2.
  int style = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b') {
      // The search starts behind ESC and the bracket. A sequence without a final letter ends the
      // scan with the cells found so far.
      const std::size_t end = line.find_first_of("mABCDHJK", i + 2);
      if (end == std::string::npos) break;
      if (line[end] == 'm') ++style;
      i = end + 1;
      continue;
    }
    cp437::DecodeUtf8(line, i);
    styles.push_back(style);
  }
  return styles;
}

bool TmuxSession::WaitFor(const std::string& text, double seconds) const {
  return Poll(seconds, [&] {
    for (const std::string& row : Rows())
      if (row.find(text) != std::string::npos) return true;
    return false;
  });
}

bool TmuxSession::WaitForRow(int row, const std::string& text, double seconds) const {
  return Poll(seconds, [&] {
    const std::vector<std::string> rows = Rows();
    return row < static_cast<int>(rows.size()) && rows[row].starts_with(text);
  });
}

// The whole row is compared, so `text` must be a full padded row as Rows() returns it; a shorter
// text would count as a change at once.
bool TmuxSession::WaitForChange(int row, const std::string& text, double seconds) const {
  return Poll(seconds, [&] {
    const std::vector<std::string> rows = Rows();
    return row < static_cast<int>(rows.size()) && rows[row] != text;
  });
}

int TmuxSession::WaitForExit(double seconds) const {
  int status = -1;
  Poll(seconds, [&] {
    for (const std::string& row : Rows())
      if (const std::size_t at = row.find("[exit "); at != std::string::npos) {
        // Skips the six characters of "[exit "; atoi stops at the bracket, so "[exit 3]" gives 3.
        status = std::atoi(row.c_str() + at + 6);
        return true;
      }
    return false;
  });
  return status;
}

bool TmuxSession::AlternateScreen() const {
  return Tmux("display -p -t karto '#{alternate_on}'").starts_with("1");
}

std::string TmuxSession::Dump() const { return Tmux("capture-pane -p -t karto"); }
