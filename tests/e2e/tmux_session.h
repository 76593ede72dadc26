// The real karto in a detached tmux session on its own server socket: keys go in
// with send-keys, the screen comes back with capture-pane as CP437 rows.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class TmuxSession {
 public:
  // Starts `command` (run by /bin/sh in `directory`) in a width × height pane. The
  // command's exit status is shown after it as "[exit N]".
  TmuxSession(const std::filesystem::path& directory, const std::string& command, int width = 80,
              int height = 25);
  ~TmuxSession();  // kills the server

  // send-keys with tmux key names ("Escape", "Right", "F1") or literal text.
  void Keys(const std::string& keys) const;
  void Text(const std::string& text) const;

  // The rows (1-based index 0 unused) as CP437, each padded to the pane width.
  std::vector<std::string> Rows() const;
  // For each cell of a row, a number that changes wherever the colours change.
  std::vector<int> Styles(int row) const;
  // Polls until some row contains the CP437 text; false after the time limit.
  bool WaitFor(const std::string& text, double seconds = 20) const;
  // Polls until the row begins with the CP437 text.
  bool WaitForRow(int row, const std::string& text, double seconds = 20) const;
  // Polls until the row no longer reads `text`.
  bool WaitForChange(int row, const std::string& text, double seconds = 20) const;
  // Polls until the command has ended; returns its exit status, or -1.
  int WaitForExit(double seconds = 20) const;
  bool AlternateScreen() const;
  // The whole screen as UTF-8, for messages of failed checks.
  std::string Dump() const;

 private:
  std::string Tmux(const std::string& arguments) const;
  std::string socket_;
  int width_;
};
