/*
 * Keeps one outcome for the whole program, where a later failure replaces an earlier one; dbError
 * alone, not dbOk, decides the class.
 */
#include "engine/status.h"

namespace karto {

bool dbOk = true;
uint16_t dbError = 0;

void ResetStatus() {
  dbOk = true;
  dbError = 0;
}

bool Fail(uint16_t code) {
  dbOk = false;
  dbError = code;
  return false;
}

FailureClass ErrorClass() {
  const uint16_t code = dbError;
  if (code == 0) return FailureClass::kNone;
  if (code == 9900 || code == 9903 || (code >= 10200 && code <= 10299) || code == 10410)
    return FailureClass::kNothingFound;
  // Its code 10110 also lies in the range 10010..10199 below, so this test must come first.
  if (code == kDriveNotReady) return FailureClass::kDriveNotReady;
  if (code == 9901 || code == 9904 || code == 10000 || (code >= 10010 && code <= 10199) ||
      code == 10411 || code == 10412 || code == 10420)
    return FailureClass::kSerious;
  return FailureClass::kOther;
}

}  // namespace karto
