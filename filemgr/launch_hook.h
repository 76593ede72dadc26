// Until the program hooks are in place: how the file manager starts a program.
#pragma once

#include <string>

#include "readin/directory_tree.h"

namespace karto {

using LaunchProgramHook = void (*)(const std::string& dosFileName);
inline LaunchProgramHook launchProgramHook = nullptr;

}  // namespace karto
