/*
 * Builds the label state on the first call and then hands out that same object.
 */
#include "print/print_state.h"

namespace karto {

LabelState& Labels() {
  static LabelState state;
  return state;
}

}  // namespace karto
