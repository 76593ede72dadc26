#include "platform/check_scope.h"

#include <atomic>

namespace dos {

namespace {
// Numbers are unique across threads, so that a drive looked at under one thread's
// scope never takes that look for another thread's.
std::atomic<uint64_t> opened{0};  // scopes opened so far
thread_local uint64_t current = 0;  // the scope open on this thread, 0 for none
}  // namespace

CheckScope::CheckScope() : outermost_(current == 0) {
  if (outermost_) current = ++opened;
}

CheckScope::~CheckScope() {
  if (outermost_) current = 0;
}

uint64_t CurrentCheckScope() { return current; }

}  // namespace dos
