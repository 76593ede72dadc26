/*
 * Holds the program's one BrowseState, created at the first call and shared by reference.
 */
#include "browse/browse_state.h"

namespace karto {

BrowseState& Browsing() {
  static BrowseState state;
  return state;
}

}  // namespace karto
