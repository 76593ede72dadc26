#include "platform/check_scope.h"

namespace dos {

namespace {
uint64_t opened = 0;  // scopes opened so far
bool open = false;
}  // namespace

CheckScope::CheckScope() : outermost_(!open) {
  if (!outermost_) return;
  open = true;
  ++opened;
}

CheckScope::~CheckScope() {
  if (outermost_) open = false;
}

uint64_t CurrentCheckScope() { return open ? opened : 0; }

}  // namespace dos
