/*
 * Keeps one status line on a terminal by returning to its start, erasing it and writing it anew;
 * Clear acts only while a line is showing.
 */
#include "kartei/progress_line.h"

#include <unistd.h>

#include <utility>

namespace karto {

ProgressLine::ProgressLine(std::FILE* stream, bool terminal, Clock clock)
    : stream_(stream), terminal_(terminal), clock_(std::move(clock)) {}

ProgressLine::ProgressLine(std::FILE* stream) : ProgressLine(stream, isatty(fileno(stream)) != 0) {}

void ProgressLine::Show(std::size_t done, std::size_t all, long long files, const std::string& current,
                        bool force) {
  if (!terminal_) return;
  const auto now = clock_();
  // The first call draws at once, because last_ is still empty; a forced drawing also restarts the
  // pace.
  if (!force && last_ && now - *last_ < kPace) return;
  last_ = now;
  onScreen_ = true;
  std::fprintf(stream_, "\r\033[K%zu/%zu Images, %lld Dateien  %s", done, all, files, current.c_str());
  std::fflush(stream_);
}

void ProgressLine::Clear() {
  if (!onScreen_) return;
  onScreen_ = false;
  std::fputs("\r\033[K", stream_);
  std::fflush(stream_);
}

}  // namespace karto
