// WANDLER: converts a catalogue of the previous layout into the current one.
#pragma once

#include <span>
#include <string>

#include "convert/console.h"
#include "engine/page_cache.h"

namespace karto {

inline constexpr std::size_t kMaxConverterNameLength = 67;

// Runs the whole conversion for the command-line parameters (CP437, without the
// program name) and returns the exit code: 1 when the user stops at the overwrite
// warning, 0 otherwise. The record engine must have been initialised. The page
// cache is set up with pageBuffers buffers for the run.
int RunConverter(std::span<const std::string> parameters, Console& console,
                 int pageBuffers = kDefaultPageBuffers);

}  // namespace karto
