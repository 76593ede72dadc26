/*
 * Asks one question in a window at the bottom of the screen and runs the line editor until the
 * user answers or leaves; the window is closed on both ways out.
 */
#include "filemgr/bottom_input.h"

#include "ui/line_editor.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/window.h"
#include "ui/toolkit_state.h"

namespace karto {

std::optional<std::string> BottomInput(int width, std::string_view prompt,
                                       std::string_view initial, int inputMode, bool wildcards) {
  OpenWindow(1, 22, 80, 24, Attr(attrInput), false, true);
  WriteAt(3, 23, Attr(attrInput), prompt);
  ShowKeyLine(MarkedText("~\x11\xD9~-OK!  ~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  std::string text(initial);
  std::optional<std::string> answer;
  for (;;) {
    EditOptions options;
    options.preselectField = true;
    options.allowWildcards = wildcards;
    int result = kEditEnter;
    EditLine(20, 23, width, Attr(attrField), text, result, inputMode, options);
    if (result == kEditEscape) break;
    // Enter on an empty text starts another pass; text is declared outside the loop, so no pass
    // sets it back to the initial value.
    if (result == kEditEnter && !text.empty()) {
      answer = text;
      break;
    }
  }
  CloseWindow();
  return answer;
}

}  // namespace karto
