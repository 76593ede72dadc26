// The pace of a long loop's progress: its counters are drawn, and the keyboard
// asked for ESC, when the screen can next show them (every 50 ms), not for every
// item — drawing numbers and asking the terminal cost far more than an item, and
// on a small catalogue a count of items would show nothing until the end. The
// first call is due, so that a run's counters appear at once; the caller draws
// them once more at the end.
#pragma once

#include <chrono>
#include <cstdint>

namespace karto {

class ProgressPace {
 public:
  bool Due() {
    // The clock is read every 16th item: cheap, and still far finer than 50 ms.
    if (calls_++ % 16 != 0) return false;
    const Clock::time_point now = Clock::now();
    if (now - last_ < kInterval) return false;
    last_ = now;
    return true;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kInterval{50};
  Clock::time_point last_{};
  uint32_t calls_ = 0;
};

}  // namespace karto
