// The swap-out around a child program. DOS KARTO wrote its memory to EMS or to a
// swap file to leave the child room; on Linux the child is a process of its own,
// so nothing is swapped: the layer keeps its calls, writes no swap file and
// reports success. The swap directory (-S, the configuration) is only stored.
#pragma once

#include <string>

#include "platform/child_program.h"

namespace karto {

// The name the swap file would have: the program's name with extension SWP, in
// swapDirectory when that is set, else in the current directory.
std::string SwapFileName();
// Nothing to set up; always true.
bool PrepareSwap(const std::string& swapFileName);
void ReleaseSwap();
// The DOS error code of the run (0: the child started), -5 when no swap space
// could be set up.
int ExecWithSwap(const dos::ChildProgram& child, const std::string& swapFileName);

}  // namespace karto
