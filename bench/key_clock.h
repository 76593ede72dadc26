// A headless presenter for benchmarks that drive a screen by keys: it notes when
// the program waits for a key and when it got one, so the time from a key to the
// next wait is that key's work, screen included.
#pragma once

#include <vector>

#include "bench/bench_report.h"
#include "platform/screen.h"

namespace bench {

class KeyClock : public screen::HeadlessPresenter {
 public:
  screen::BiosKey WaitKey() override {
    waits.push_back(Seconds());
    const screen::BiosKey key = HeadlessPresenter::WaitKey();
    given.push_back(Seconds());
    return key;
  }
  std::vector<double> waits, given;
};

}  // namespace bench
