// The input line of the file manager's questions, on rows 22..24.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace karto {

// The prompt at (3, 23) and the field at (20, 23), edited in the input mode; only
// Enter on a non-empty text or ESC end it. ESC gives nothing.
std::optional<std::string> BottomInput(int width, std::string_view prompt,
                                       std::string_view initial, int inputMode, bool wildcards);

}  // namespace karto
