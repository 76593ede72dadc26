/*
 * Asks for one line of text in a framed window, or lets the user choose a diskette instead, and
 * returns the result.
 */
#include "screens/input_box.h"

#include "screens/pick_diskette.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

std::string InputBox(int column, int row, int width, std::string_view prompt, int inputMode,
                     std::string_view initialText, bool withPickList, bool allowWildcards) {
  const int promptLength = static_cast<int>(prompt.size());
  // The prompt starts two columns inside the window and one blank separates it from the field.
  // With column 10, a prompt of 6 characters and width 20, the prompt takes 12 to 17, the field 19
  // to 38, and the window ends at 41.
  const int fieldColumn = column + promptLength + 3;
  OpenWindow(column, row, column + promptLength + width + 5, row + 2, Attr(attrInput), true, true);
  WriteCharsAt(column + 2, row + 1, prompt);
  ShowKeyLine(MarkedText(withPickList ? "~F2~-Liste  ~\x11\xD9~-OK!  ~ESC~-Abbruch"
                                      : "~\x11\xD9~-OK!  ~ESC~-Abbruch"),
              kKeyLineRow, Toolkit().menuNormalAttrs);
  std::string text(initialText);
  // Stays empty unless Enter or the pick list fills it, so ESC needs no clearing of its own.
  std::string answer;
  for (bool done = false; !done;) {
    EditOptions options{.preselectField = true, .allowWildcards = allowWildcards};
    int result = kEditEnter;
    EditLine(fieldColumn, row + 1, width, Attr(attrField), text, result, inputMode, options);
    switch (result) {
      case kEditEnter:
        answer = text;
        done = true;
        break;
      case kEditEnterEmpty: Beep(50, 20, Toolkit().soundOn); break;
      case kEditEscape: done = true; break;
      case kEditF2:
        // Without a pick list F2 changes nothing and editing goes on with the text typed so far.
        if (withPickList) {
          // The diskette chosen on the card is the answer; ESC there gives none.
          PickDiskette(fieldColumn, row + 1, answer, true);
          done = true;
        }
        break;
      default: break;
    }
  }
  CloseWindow();
  return answer;
}

}  // namespace karto
