// The one-line framed input of the dialogs that ask for a diskette, a mask or a name.
#pragma once

#include <string>
#include <string_view>

namespace karto {

// A framed window in the input colour from (column, row) to (column + prompt
// length + width + 5, row + 2), edited in the given input mode with the field
// preselected. Enter on an empty field beeps and goes on. Returns the text, or an
// empty text after ESC. With the pick list F2 chooses a catalogued diskette. The
// caller sets helpContext.
std::string InputBox(int column, int row, int width, std::string_view prompt, int inputMode,
                     std::string_view initialText, bool withPickList, bool allowWildcards);

}  // namespace karto
