// The progress of a batch read-in on a terminal: one line (images done of all,
// files, the current image), drawn over itself at most ten times a second, and
// nothing at all where the stream is no terminal (a file, a pipe).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace karto {

class ProgressLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kPace{100};

  // Draws on `stream` when `terminal`; `clock` tells the time of each drawing.
  ProgressLine(std::FILE* stream, bool terminal, Clock clock = std::chrono::steady_clock::now);
  // A terminal when the stream is one.
  explicit ProgressLine(std::FILE* stream);

  // Draws the line unless it was drawn less than kPace ago; `force` draws it anyway.
  void Show(std::size_t done, std::size_t all, long long files, const std::string& current, bool force);
  // Erases a line drawn, so that a message or the summary stands alone.
  void Clear();

 private:
  std::FILE* stream_;
  bool terminal_;
  Clock clock_;
  bool onScreen_ = false;
  // The last drawing; a line erased for a message does not shorten the pace.
  std::optional<std::chrono::steady_clock::time_point> last_;
};

}  // namespace karto
