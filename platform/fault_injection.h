// The tests' fault injector (dos.h) as the drives inside the platform ask it.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace dos {

// The injector's answer for an operation without a handle; kOk when none is set.
uint16_t InjectedFault(Operation operation);

}  // namespace dos
