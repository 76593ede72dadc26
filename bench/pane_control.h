// A finer clock for a program in a tmux pane: one tmux client in control mode
// (tmux -C) stays attached to the session's server, and keys and looks at the
// screen go to it as command lines over a pipe. A key then reaches the pane
// within microseconds of the clock's start and a look costs some ten
// microseconds, where a tmux client started for each (TmuxSession) costs a few
// milliseconds, the same on both sides of a comparison, which draws every ratio
// of short jobs towards 1.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/pane_clock.h"
#include "tests/support/tmux_session.h"

namespace bench {

class PaneControl {
 public:
  // Attaches to the session's server; ok() is false when that failed.
  explicit PaneControl(const TmuxSession& session);
  ~PaneControl();
  PaneControl(const PaneControl&) = delete;
  PaneControl& operator=(const PaneControl&) = delete;

  bool ok() const { return reader_ != nullptr; }
  // send-keys with tmux key names, as TmuxSession::Keys.
  void Keys(const std::string& keys);
  // The rows as TmuxSession::Rows gives them (1-based, CP437, padded to the
  // benches' 80 columns).
  std::vector<std::string> Rows();
  // The seconds from `start` until `done` holds, or a negative number after the
  // time limit.
  double SecondsUntil(const ScreenTest& done, double start);
  // The median time of one look, over `looks` of them.
  double LookSeconds(int looks);

 private:
  // The output lines of one command; empty after a failure.
  std::vector<std::string> Command(const std::string& command);
  // The lines up to the end of the reply block that comes next.
  std::vector<std::string> ReadBlock();

  pid_t client_ = -1;
  FILE* writer_ = nullptr;
  FILE* reader_ = nullptr;
};

}  // namespace bench
