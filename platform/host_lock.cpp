/*
 * Sets and clears byte-range locks through one fcntl helper, which leaves errno for LockHostRange
 * to turn into a DOS error code.
 */
#include "platform/host_lock.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/dos.h"
#include "platform/host_errors.h"

namespace dos {

namespace {
int SetLock(int descriptor, short type, uint64_t start, uint64_t length) {
  // Zeroed because F_OFD_SETLK demands l_pid 0; otherwise it fails with EINVAL, which
  // LockHostRange answers with kOk.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  lock.l_len = static_cast<off_t>(length);
  int result;
  do {
    result = ::fcntl(descriptor, F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  return result;
}
}  // namespace

// Frees just the bytes given, so pass the start and length that were locked.
void UnlockHostRange(int descriptor, uint64_t start, uint64_t length) {
  SetLock(descriptor, F_UNLCK, start, length);
}

uint16_t LockHostRange(int descriptor, uint64_t start, uint64_t length, bool exclusive) {
  if (SetLock(descriptor, exclusive ? F_WRLCK : F_RDLCK, start, length) == 0) return kOk;
  switch (errno) {
    // POSIX lets a conflicting lock be reported as either of these.
    case EAGAIN:
    case EACCES: return kSharingViolation;
    case ENOLCK:
    case EINVAL:
    case EOPNOTSUPP: return kOk;  // no locks here: none to take
    case EBADF: return kAccessDenied;  // an exclusive lock on a file opened for reading
    default: return ErrorFromErrno(errno, kGeneralFailure);
  }
}

}  // namespace dos
