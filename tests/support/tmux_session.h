// A program in a detached tmux session on a server of its own: keys go in with
// send-keys, the screen comes back with capture-pane. Every wait polls the screen
// up to a generous time limit instead of sleeping a fixed time, so that a slow,
// loaded machine only makes the tests slower and a hung program fails them.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/cp437.h"

namespace tmux_support {

inline std::string Quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The output of a shell command; empty when it cannot be started.
inline std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    output.append(buffer.data(), n);
  pclose(pipe);
  return output;
}

inline std::vector<std::string> Lines(const std::string& text) {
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
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

// The running test binary, for tests that start their own demo mode in tmux.
inline std::string SelfExecutable() {
  std::array<char, 4096> path{};
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  return n > 0 ? std::string(path.data(), static_cast<std::size_t>(n)) : std::string();
}

inline bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// The colours in effect at a place of a capture with escape codes (-e): the SGR
// codes tmux wrote before it, replayed.
struct Sgr {
  int foreground = 39;  // 30..37, 90..97, 39 default
  int background = 49;  // 40..47, 49 default
  bool bold = false;
  bool operator==(const Sgr&) const = default;
};

inline void ApplySgr(std::string params, Sgr& sgr) {
  if (params.empty()) params = "0";
  std::size_t at = 0;
  while (at <= params.size()) {
    const std::size_t semicolon = std::min(params.find(';', at), params.size());
    const int code = std::atoi(params.substr(at, semicolon - at).c_str());
    if (code == 0) sgr = Sgr{};
    if (code == 1) sgr.bold = true;
    if (code == 22) sgr.bold = false;
    if ((code >= 30 && code <= 39) || (code >= 90 && code <= 97)) sgr.foreground = code;
    if (code >= 40 && code <= 49) sgr.background = code;
    at = semicolon + 1;
  }
}

// The colours where the first occurrence of `text` begins.
inline Sgr SgrAt(const std::string& capture, const std::string& text) {
  Sgr sgr;
  const std::size_t end = capture.find(text);
  for (std::size_t i = 0; i < end && i < capture.size(); ++i) {
    if (capture[i] != '\x1b' || i + 1 >= capture.size() || capture[i + 1] != '[') continue;
    const std::size_t m = capture.find('m', i);
    if (m == std::string::npos || m > end) break;
    ApplySgr(capture.substr(i + 2, m - i - 2), sgr);
    i = m;
  }
  return sgr;
}

class TmuxSession {
 public:
  // Starts `command` (run by /bin/sh in `directory`) in a width × height pane. The
  // command's exit status is shown after it as "[exit N]"; the pane then stays.
  TmuxSession(const std::filesystem::path& directory, const std::string& command, int width = 80,
              int height = 25)
      : socket_("karto-test-" + std::to_string(getpid()) + "-" + std::to_string(++Counter())),
        width_(width) {
    const std::string script = "cd " + Quote(directory.string()) + "\n" + command +
                               "\necho \"[exit $?]\"\nexec sleep 600\n";
    Tmux("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) +
         " -s karto " + Quote("sh -c " + Quote(script)));
    socketPath_ = Display("#{socket_path}");
  }
  // The server leaves its socket file behind.
  ~TmuxSession() {
    Tmux("kill-server");
    if (socketPath_.starts_with('/')) unlink(socketPath_.c_str());
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // send-keys with tmux key names ("Escape", "Right", "F1", "-l text") or literal text.
  void Keys(const std::string& keys) const { Tmux("send-keys -t karto " + keys); }
  void Text(const std::string& utf8) const { Tmux("send-keys -t karto -l " + Quote(utf8)); }

  void Resize(int width, int height) {
    Tmux("set-option -g window-size manual");
    Tmux("resize-window -t karto -x " + std::to_string(width) + " -y " + std::to_string(height));
    width_ = width;
  }

  // The rows (1-based, index 0 unused) as the terminal shows them, in UTF-8 with
  // trailing blanks.
  std::vector<std::string> Utf8Rows() const {
    std::vector<std::string> rows = Lines(Tmux("capture-pane -p -N -t karto"));
    rows.insert(rows.begin(), "");
    return rows;
  }
  // The rows (1-based, index 0 unused) as CP437, each padded to the pane width.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows = Utf8Rows();
    for (std::size_t i = 1; i < rows.size(); ++i) {
      rows[i] = cp437::FromUtf8(rows[i]);
      rows[i].resize(static_cast<std::size_t>(width_), ' ');
    }
    return rows;
  }
  // For each cell of a row, a number that changes wherever the colours change.
  std::vector<int> Styles(int row) const {
    const std::vector<std::string> lines = Lines(DumpWithColours(true));
    std::vector<int> styles;
    if (row < 1 || row > static_cast<int>(lines.size())) return styles;
    const std::string& line = lines[row - 1];
    int style = 0;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b') {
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
  // The whole screen as UTF-8, trailing blanks cut: for messages of failed checks
  // and for texts that have no CP437 form or span rows.
  std::string Dump() const { return Tmux("capture-pane -p -t karto"); }
  // The same with the SGR colour codes (see SgrAt); keepBlanks keeps trailing blanks.
  std::string DumpWithColours(bool keepBlanks = false) const {
    return Tmux(std::string("capture-pane -p -e ") + (keepBlanks ? "-N " : "") + "-t karto");
  }

  // Polls until some row contains the CP437 text; false after the time limit.
  bool WaitFor(const std::string& text, double seconds = 20) const {
    return Poll(seconds, [&] {
      for (const std::string& row : Rows())
        if (row.find(text) != std::string::npos) return true;
      return false;
    });
  }
  // Polls until the UTF-8 screen (Dump) contains the text.
  bool WaitForDump(const std::string& utf8, double seconds = 20) const {
    return Poll(seconds, [&] { return Dump().find(utf8) != std::string::npos; });
  }
  // Polls until the row begins with the CP437 text.
  bool WaitForRow(int row, const std::string& text, double seconds = 20) const {
    return Poll(seconds, [&] {
      const std::vector<std::string> rows = Rows();
      return row < static_cast<int>(rows.size()) && rows[row].starts_with(text);
    });
  }
  // Polls until the row no longer reads `text`.
  bool WaitForChange(int row, const std::string& text, double seconds = 20) const {
    return Poll(seconds, [&] {
      const std::vector<std::string> rows = Rows();
      return row < static_cast<int>(rows.size()) && rows[row] != text;
    });
  }
  // Polls until the command has ended; returns its exit status, or -1.
  int WaitForExit(double seconds = 20) const {
    int status = -1;
    Poll(seconds, [&] {
      for (const std::string& row : Rows())
        if (const std::size_t at = row.find("[exit "); at != std::string::npos) {
          status = std::atoi(row.c_str() + at + 6);
          return true;
        }
      return false;
    });
    return status;
  }

  // A tmux format of the pane ("#{alternate_on}"), without the line end.
  std::string Display(const std::string& format) const {
    std::string value = Tmux("display-message -p -t karto " + Quote(format));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  bool AlternateScreen() const { return Display("#{alternate_on}") == "1"; }

 private:
  static int& Counter() {
    static int counter = 0;
    return counter;
  }
  // -u and a UTF-8 locale: captures give UTF-8 whatever the caller's locale is.
  std::string Tmux(const std::string& arguments) const {
    return Run("LC_ALL=C.UTF-8 tmux -u -L " + socket_ + " -f /dev/null " + arguments + " 2>&1");
  }

  std::string socket_;
  std::string socketPath_;
  int width_;
};

}  // namespace tmux_support

using tmux_support::TmuxSession;
