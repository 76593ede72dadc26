/*
 * Builds the shared hook set, its members empty, on first use.
 */
#include "screens/program_hooks.h"

namespace karto {

ProgramHooks& Hooks() {
  static ProgramHooks hooks;
  return hooks;
}

}  // namespace karto
