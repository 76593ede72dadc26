/*
 * Builds a two- or three-entry menu in the shared menu record, runs it and returns the selection
 * that RunMenu leaves behind.
 */
#include "ui/ask_choice.h"

#include <algorithm>
#include <string>

#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

int AskChoice(int x, int y, std::string_view question, int initial, int count, bool beep) {
  const std::string shown = TruncateText(question, 50);
  const int width = static_cast<int>(shown.size());
  count = std::clamp(count, 2, 3);
  StartMenu(Toolkit().menuRecord, shown, x, y, width, count);
  SetMenuEntry(Toolkit().menuRecord, 1, MarkedText("~N~ein"));
  SetMenuEntry(Toolkit().menuRecord, 2, MarkedText("~J~a"));
  // "Abbruch" and "[ESC]" take 12 columns without the tildes, so a question 20 wide gets 8 spaces
  // between them and "[ESC]" ends at the right edge.
  if (count == 3)
    SetMenuEntry(Toolkit().menuRecord, 3,
                 MarkedText("~A~bbruch" + std::string(std::max(0, width - 12), ' ') + "[~ESC~]"));
  Toolkit().helpContext = 0;
  if (beep) Beep(333, 33, Toolkit().soundOn);
  int selection = initial;
  // The question box leaves row 25 and the title field to its caller.
  RunMenu(Toolkit().menuRecord, true, selection, {.menuKeyLine = false, .menuTitle = false});
  CloseWindow();
  return selection;
}

}  // namespace karto
