// A DOS call looks at each drive's host place once, however many of the drive's
// services it uses. The call opens a CheckScope; a drive keeps what it found in
// a CheckMemo and answers a second look within the same scope from it. Outside
// every scope each look is taken afresh. A caller that makes a quick run of calls
// for one purpose (the checks and opens of the files a copy makes between two
// showings of the screen) may open one scope around them all, never one that
// lasts while the user is asked something or shown a result; the writes into an
// image look at it afresh whatever scope is open. The DOS services
// run on one thread; a scope belongs to the thread that opened it, so that a drive
// that is not mounted may be read on another thread (kartei reads images ahead)
// without meeting it.
#pragma once

#include <cstdint>

namespace dos {

class CheckScope {
 public:
  CheckScope();
  ~CheckScope();
  CheckScope(const CheckScope&) = delete;
  CheckScope& operator=(const CheckScope&) = delete;

 private:
  bool outermost_;
};

// The number of the scope open now on this thread; 0 outside every scope.
uint64_t CurrentCheckScope();

// One drive's look at its place, kept for the scope it was taken in.
class CheckMemo {
 public:
  template <typename Look>
  uint16_t operator()(Look look) {
    const uint64_t scope = CurrentCheckScope();
    if (scope != 0 && scope == scope_) return result_;
    result_ = look();
    scope_ = scope;
    return result_;
  }
  // True when the look kept was taken within the scope open now.
  bool Current() const { return scope_ != 0 && scope_ == CurrentCheckScope(); }

 private:
  uint64_t scope_ = 0;
  uint16_t result_ = 0;
};

}  // namespace dos
