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
  // The catalogue holds the diskette record of a read-in that has not finished
  // (its records must go if the program is ended now).
  bool unfinishedDiskStored = false;
  // When the per-file progress was last written to the screen.
  std::chrono::steady_clock::time_point progressShown{};
};

}  // namespace karto
