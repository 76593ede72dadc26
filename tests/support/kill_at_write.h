// A kill at a chosen write, for the trials of what a program killed at any point
// leaves behind: the fault injector counts the DOS writes down and ends the
// process at the last one at once, as a kill ends it.
#pragma once

#include <unistd.h>

#include <cstdint>

#include "platform/dos.h"

namespace karto::testing {

inline constexpr int kKilledStatus = 10;  // the exit status of the killed process

// The writes left before the kill.
inline int& WritesLeft() {
  static int left = 0;
  return left;
}

inline uint16_t KillAtLastWrite(dos::Operation operation, dos::Handle) {
  if (operation == dos::Operation::kWrite && --WritesLeft() == 0) _exit(kKilledStatus);
  return 0;
}

}  // namespace karto::testing
