/*
 * Runs one tmux client over two pipes and talks to it in strict turns: a command line goes out,
 * then one reply block is read back. Keys and Rows both go through Command, which keeps that
 * pairing. The timing methods hand Rows to the loops of pane_clock. A null reader_ marks the
 * client as unusable, and the constructor leaves it so when the attach fails.
 */
#include "bench/pane_control.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "bench/bench_report.h"
#include "platform/cp437.h"

extern char** environ;

namespace bench {

PaneControl::PaneControl(const TmuxSession& session) {
  const std::string socket = session.Display("#{socket_path}");
  int toClient[2] = {-1, -1}, fromClient[2] = {-1, -1};
  if (socket.empty() || ::pipe(toClient) != 0 || ::pipe(fromClient) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toClient[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromClient[1], STDOUT_FILENO);
  // The child must not keep toClient[1]: holding the write end of its own input, the client would
  // never see that input end, and the destructor would wait forever.
  for (int fd : {toClient[0], toClient[1], fromClient[0], fromClient[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  // The same UTF-8 as TmuxSession's clients, whatever the caller's locale.
  const char* argv[] = {"env", "LC_ALL=C.UTF-8", "tmux", "-u", "-f", "/dev/null", "-S", socket.c_str(),
                        "-C", "attach", "-t", "karto", nullptr};
  const bool started = posix_spawnp(&client_, "env", &actions, nullptr, const_cast<char* const*>(argv), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(toClient[0]);
  ::close(fromClient[1]);
  if (!started) {
    client_ = -1;
    ::close(toClient[1]);
    ::close(fromClient[0]);
    return;
  }
  writer_ = ::fdopen(toClient[1], "w");
  reader_ = ::fdopen(fromClient[0], "r");
  if (writer_ == nullptr || reader_ == nullptr) {
    if (reader_) std::fclose(reader_);
    reader_ = nullptr;
    return;
  }
  // The reply to the attach itself, then no notices of the pane's output.
  (void)ReadBlock();
  if (!std::feof(reader_)) Command("refresh-client -f no-output");
  if (std::feof(reader_)) {
    std::fclose(reader_);
    reader_ = nullptr;
  }
}

PaneControl::~PaneControl() {
  // The client leaves when its input ends.
  if (writer_) std::fclose(writer_);
  if (reader_) std::fclose(reader_);
  // Comes after the close of writer_, which makes the client exit. The test keeps out -1, with
  // which waitpid would wait for any child of the process.
  if (client_ > 0) ::waitpid(client_, nullptr, 0);
}

std::vector<std::string> PaneControl::ReadBlock() {
  std::vector<std::string> lines;
  bool inBlock = false;
  char* line = nullptr;
  std::size_t capacity = 0;
  for (ssize_t n; (n = ::getline(&line, &capacity, reader_)) >= 0;) {
    std::string text(line, static_cast<std::size_t>(n));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!inBlock) {
      // Set only by the %begin line, which is itself not part of the result.
      inBlock = text.starts_with("%begin");  // notices outside a reply are passed over
      continue;
    }
    if (text.starts_with("%end") || text.starts_with("%error")) break;
    lines.push_back(std::move(text));
  }
  std::free(line);
  return lines;
}

std::vector<std::string> PaneControl::Command(const std::string& command) {
  // The flush is needed before ReadBlock: a command still in the stdio buffer would never be
  // answered, and the read would block.
  if (!ok() || std::fputs((command + "\n").c_str(), writer_) < 0 || std::fflush(writer_) != 0) return {};
  return ReadBlock();
}

// The reply is read though its lines are dropped; left in the pipe, it would be taken for the
// answer to the next command.
void PaneControl::Keys(const std::string& keys) { Command("send-keys -t karto " + keys); }

std::vector<std::string> PaneControl::Rows() {
  std::vector<std::string> rows = Command("capture-pane -p -N -t karto");
  // An empty row 0 makes the screen's first row number 1. After a failed command it is the only
  // row.
  rows.insert(rows.begin(), "");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // Converted before the padding, because a line-drawing character is three bytes in UTF-8 but
    // one in CP437, and resize counts bytes.
    rows[i] = cp437::FromUtf8(rows[i]);
    rows[i].resize(80, ' ');
  }
  return rows;
}

double PaneControl::SecondsUntil(const ScreenTest& done, double start) {
  return ok() ? SecondsUntilLooked([this] { return Rows(); }, done, start) : -1;
}

double PaneControl::LookSeconds(int looks) {
  return MedianLookSeconds([this] { return Rows(); }, looks);
}

}  // namespace bench
