// WANDLER's console: whole lines out, one key in.
#pragma once

#include <string_view>

namespace karto {

inline constexpr int kEscapeKey = 27;

class Console {
 public:
  virtual ~Console() = default;
  // Writes a CP437 line and its line end.
  virtual void Line(std::string_view cp437text) = 0;
  // Waits for one key; returns its character, or -1 when no key can come (closed
  // input). The keys typed ahead after it are discarded.
  virtual int WaitKey() = 0;
};

// The terminal: UTF-8 lines on standard output, keys from standard input, read
// unbuffered when it is a terminal.
class TerminalConsole : public Console {
 public:
  void Line(std::string_view cp437text) override;
  int WaitKey() override;
};

}  // namespace karto
