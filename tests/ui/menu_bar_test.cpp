/*
 * Tests RunMenuBar on a five-item bar built directly in the shared toolkit state. Each test queues
 * keys or passes a preset key, then checks the returned item or key code and the colours in row 1.
 * RunMenuBar keeps its position in the same shared record, which is why SetUp replaces that record
 * before each test.
 */
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "ui/menu_bar.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"

using namespace karto;

namespace {

class MenuBarTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A bar like the main program's.
    Toolkit().menuBar = MenuBarRecord{};
    const char* texts[] = {"~D~atei", "D~i~skette", "D~r~ucken", "~S~onstiges", "~E~nde"};
    // Each column leaves two blanks after the item before: Datei covers 3 to 7, so Diskette starts
    // at 10.
    const uint8_t columns[] = {3, 10, 20, 29, 40};
    for (int i = 0; i < 5; ++i) {
      Toolkit().menuBar.items[i] = MarkedText(texts[i]);
      Toolkit().menuBar.columns[i] = columns[i];
    }
    // The letters stand in item order, so D, I, R, S and E choose items 1 to 5. The zero is
    // appended as a character of its own, because a literal would end in front of it when
    // converted to a string.
    Toolkit().menuBar.hotKeys = std::string("DIRSE") + '\0';
    Toolkit().menuBar.exitKeys = std::string(6, '\0');
    Toolkit().menuBar.count = 5;
    Toolkit().menuBar.keyLine = BarKeyLine();
  }
  // Item i is highlighted when its last cell shows the selection colour.
  static bool Highlighted(const screen::VideoMemory& video, int i) {
    // Items are numbered from 1 but stored from 0. Diskette starts at 10 and is 8 wide, so its
    // last cell is 17. The last cell is used because a marked letter further left has its own
    // colour.
    const int last = Toolkit().menuBar.columns[i - 1] + HotTextWidth(Toolkit().menuBar.items[i - 1]) - 1;
    return video.Attr(last, 1) == Attr(attrSelected);
  }
};

TEST_F(MenuBarTest, PresetKeyChoosesWithoutWaitingOrShowingAnything) {
  // Both areas are copied beforehand, since a preset key must leave the key line and the title
  // field as they were.
  const std::string row25 = Row(25), title = Row(1, 67, 80);
  EXPECT_EQ(RunMenuBar('I'), 2);
  EXPECT_EQ(Toolkit().menuBar.current, 2);
  EXPECT_EQ(keys->shown.size(), 0u);  // no key was waited for
  // There is no captured image to look at when no key was waited for, so the live screen is
  // checked.
  EXPECT_TRUE(Highlighted(screen::Video(), 2));
  EXPECT_FALSE(Highlighted(screen::Video(), 1));
  EXPECT_EQ(Row(1, 10, 17), "Diskette");
  EXPECT_EQ(AttrAt(11, 1), Toolkit().menuSelectedAttrs[1]);
  EXPECT_EQ(Row(25), row25);
  EXPECT_EQ(Row(1, 67, 80), title);
}

TEST_F(MenuBarTest, KeysMoveTheHighlightAndEndTheBar) {
  struct Case {
    uint8_t start;
    std::vector<screen::BiosKey> keys;
    int result;
  };
  // In the last row Esc, Tab and F2 are ignored, as is x, which no item has as its hot key; the
  // bar stays open until e chooses item 5.
  const Case cases[] = {
      {1, {screen::kBiosRight, screen::kBiosRight, screen::kBiosEnter}, 3},
      {1, {screen::kBiosLeft, screen::kBiosEnter}, 5},  // wraps to the last item
      {5, {screen::kBiosRight, screen::kBiosDown}, 1},  // round to 1; Down is Enter
      {2, {'s'}, 4},
      {3, {screen::kBiosEscape, screen::kBiosTab, screen::FunctionKey(2), 'x', 'e'}, 5},
  };
  for (const Case& c : cases) {
    screen::ResetVideo();  // the desktop would draw the bar afresh
    Toolkit().menuBar.current = c.start;
    for (screen::BiosKey key : c.keys) keys->Push(key);
    EXPECT_EQ(RunMenuBar(), c.result) << "from item " << int(c.start);
    EXPECT_EQ(Toolkit().menuBar.current, c.result);  // kept for the next call
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(Highlighted(screen::Video(), i), i == c.result) << i;
  }
}

TEST_F(MenuBarTest, ShowsTitleAndKeyLineWithEscOnlyWhenAllowed) {
  keys->Push(screen::kBiosEnter);
  RunMenuBar();
  EXPECT_EQ(RowOf(Shown(), 25), PadRight(" [\x1B][\x1A]  \x11\xD9-Auswahl", 80));
  EXPECT_EQ(Shown().Attr(3, 25), Attr(attrHotKey));
  EXPECT_EQ(RowOf(Shown(), 1, 67, 80), "     MENÜ     "_cp);

  // The permission changes two things together: the key line gains its ESC hint, and Esc ends the
  // bar with 0.
  Toolkit().menuBar.escAllowed = true;
  keys->Push(screen::kBiosEscape);
  EXPECT_EQ(RunMenuBar(), 0);
  EXPECT_EQ(RowOf(Shown(), 25), PadRight(" [\x1B][\x1A]  \x11\xD9-Auswahl  ESC-Abbruch", 80));
}

TEST_F(MenuBarTest, ExitKeysEndTheBarWithTheirCode) {
  // Tab is listed by its character code 9, F2 and Shift-Tab by their scan codes 60 and 15. The
  // matching code is returned in place of an item number.
  Toolkit().menuBar.exitKeys = std::string("\x09\x3C\x0F", 3);  // Tab, F2, Shift-Tab
  struct Case {
    screen::BiosKey key;
    int result;
  };
  const Case cases[] = {{screen::kBiosTab, 9},
                        {screen::FunctionKey(2), 60},
                        {screen::kBiosShiftTab, 15}};
  for (const Case& c : cases) {
    keys->Push(screen::FunctionKey(3));  // not an exit key: ignored
    keys->Push(c.key);
    EXPECT_EQ(RunMenuBar(), c.result);
  }
}

TEST_F(MenuBarTest, F1CallsHelpWithTheContext) {
  static int calledWith = -1;
  Toolkit().helpProcedure = [](uint8_t context) { calledWith = context; };
  Toolkit().helpContext = 45;
  keys->Push(screen::kBiosF1);
  // The d shows that the bar is still running after help returns.
  keys->Push('d');
  EXPECT_EQ(RunMenuBar(), 1);
  EXPECT_EQ(calledWith, 45);
}

}  // namespace
