/*
 * Keeps the program's single read-in state, built on first use.
 */
#include "readin/read_in_state.h"

namespace karto {

ReadInState& ReadIn() {
  static ReadInState state;
  return state;
}

}  // namespace karto
