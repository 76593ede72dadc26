// Advisory locks of the host, as the drives take them for DOS files: locks of the
// open file description (fcntl F_OFD_SETLK), so that they belong to one open file
// and not to the whole process, end when the file is closed and are dropped by the
// system when the program dies, however it dies.
#pragma once

#include <cstdint>

namespace dos {

// Locks `length` bytes from `start` of the open descriptor (length 0: to the end of
// the file and beyond), exclusive or shared, without waiting. kSharingViolation
// when another open file holds a lock in the way; a file system that keeps no
// locks takes none and answers kOk, so a catalogue there opens as before.
uint16_t LockHostRange(int descriptor, uint64_t start, uint64_t length, bool exclusive);
// Gives up such a lock before the descriptor is closed.
void UnlockHostRange(int descriptor, uint64_t start, uint64_t length);

}  // namespace dos
