// What one read-in shares between the directory step and the archive readers.
#pragma once

#include <cstdint>

#include "readin/pending_list.h"

namespace karto {

// The entries of the directory being read, not yet written.
extern PendingList pendingList;
// The members an archive reader lists for the archive view before the user
// decides whether to read them.
extern PendingList archiveDisplayList;

struct ReadInSession {
  // One for every plain file and one for every archive whose members were read.
  uint16_t fileCounter = 0;
  bool abort = false;
};
extern ReadInSession readInSession;

}  // namespace karto
