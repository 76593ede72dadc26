#include "platform/read_mapping.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace dos {

namespace {

// Set only while the thread copies out of a mapping.
thread_local sigjmp_buf* activeCopy = nullptr;
struct sigaction handlerBehind {};

void OnBusError(int signal, siginfo_t* info, void*) {
  if (sigjmp_buf* copy = activeCopy) {
    activeCopy = nullptr;
    siglongjmp(*copy, 1);
  }
  // Not a copy of ours: the handler found before takes the signal, at once for
  // one sent by a program, and for a fault when the faulting instruction runs again.
  sigaction(SIGBUS, &handlerBehind, nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

// SA_NODEFER keeps the signal unblocked inside the handler, so that leaving it by
// siglongjmp (which restores no mask, the cheap form) leaves the mask as it was.
bool GuardedCopy(void* to, const void* from, std::size_t length) {
  sigjmp_buf jump;
  if (sigsetjmp(jump, 0) != 0) return false;
  activeCopy = &jump;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  activeCopy = nullptr;
  return true;
}

}  // namespace

void InstallMappedReadGuard() {
  struct sigaction current {};
  if (sigaction(SIGBUS, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusError) return;
  handlerBehind = current;
  struct sigaction guard {};
  guard.sa_sigaction = OnBusError;
  sigemptyset(&guard.sa_mask);
  guard.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigaction(SIGBUS, &guard, nullptr);
}

ReadMapping::~ReadMapping() {
  if (base_ != nullptr) ::munmap(const_cast<uint8_t*>(base_), mappedLength_);
}

void ReadMapping::Wrote(uint64_t end) { knownSize_ = std::max(knownSize_, end); }

void ReadMapping::Cut(uint64_t size) { knownSize_ = std::min(knownSize_, size); }

// Maps at least `end` bytes of the file: twice what was mapped before, so that
// a growing file is mapped again seldom. Bytes beyond the file's end are mapped
// but never copied.
bool ReadMapping::Reach(int descriptor, uint64_t end) {
  if (end > knownSize_) {
    struct stat st {};
    if (::fstat(descriptor, &st) != 0) return false;
    knownSize_ = static_cast<uint64_t>(st.st_size);
    if (end > knownSize_) return false;
  }
  if (end <= mappedLength_) return true;
  const auto length = static_cast<std::size_t>(std::max<uint64_t>(knownSize_, 2 * uint64_t{mappedLength_}));
  if (base_ != nullptr) ::munmap(const_cast<uint8_t*>(base_), mappedLength_);
  base_ = nullptr;
  mappedLength_ = 0;
  void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor, 0);
  if (mapped == MAP_FAILED) {
    unavailable_ = true;
    return false;
  }
  InstallMappedReadGuard();
  base_ = static_cast<const uint8_t*>(mapped);
  mappedLength_ = length;
  return true;
}

bool ReadMapping::Copy(int descriptor, uint64_t position, void* buffer, std::size_t length) {
  if (unavailable_ || length == 0 || !Reach(descriptor, position + length)) return false;
  if (GuardedCopy(buffer, base_ + position, length)) return true;
  // Cut short under the mapping: the size must be looked at again.
  knownSize_ = 0;
  return false;
}

}  // namespace dos
