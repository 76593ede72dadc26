// What one read-in shares between the directory step and the archive readers.
#pragma once

#include <chrono>
#include <cstdint>

#include "readin/pending_list.h"

namespace karto {

struct ReadInSession {
  // One for every plain file and one for every archive whose members were read.
  uint16_t fileCounter = 0;
  bool abort = false;
  // When the per-file progress was last written to the screen.
  std::chrono::steady_clock::time_point progressShown{};
};

}  // namespace karto
