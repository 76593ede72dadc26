/*
 * Checks the question box by queueing keys before AskChoice is called, since the call returns only
 * once it has an answer. The tests then compare the returned answer, the picture shown while the
 * box was open and the screen left behind. They also look at toolkit state shared with menus and
 * help: the sound switch, the help context and the count of open windows.
 */
#include <string>

#include "screen_fixture.h"
#include "ui/ask_choice.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"

using namespace karto;

namespace {

class AskChoiceTest : public ScreenTest {};

TEST_F(AskChoiceTest, TwoAnswersByKey) {
  struct Case {
    screen::BiosKey key;
    int initial;
    int result;
  };
  // The initial value is the 1-based place of the preselected entry, with Nein first: Enter on 2
  // gives yes, Enter on 1 gives no. Hot keys work in either case.
  const Case cases[] = {
      {screen::kBiosEscape, 1, kAnswerEscape},
      {'j', 1, kAnswerYes},  // a hot key needs no Enter
      {'N', 2, kAnswerNo},
      {screen::kBiosEnter, 2, kAnswerYes},
      {screen::kBiosEnter, 1, kAnswerNo},
  };
  for (const Case& c : cases) {
    keys->Push(c.key);
    EXPECT_EQ(AskChoice(20, 10, "Wirklich löschen?"_cp, c.initial, 2, false), c.result) << c.key;
    // A key left in the queue would answer the next case by mistake.
    EXPECT_EQ(keys->PendingKeys(), 0u);
  }
}

TEST_F(AskChoiceTest, QuestionStandsAboveEntriesAsWideAsItAndTheBoxCloses) {
  FillPattern();
  const screen::VideoMemory before = screen::Video();
  // Set to a nonzero value so that the reset to 0 after the call can be seen.
  Toolkit().helpContext = 23;
  keys->Push('a');
  EXPECT_EQ(AskChoice(20, 10, "Diskette wirklich löschen?"_cp, 1, 3, true), kAnswerCancel);

  const screen::VideoMemory& s = Shown();
  const std::string question(std::string_view("Diskette wirklich löschen?"_cp));  // 26 characters
  EXPECT_EQ(RowOf(s, 10, 21, 46), question);
  EXPECT_EQ(RowOf(s, 11, 21, 46), PadRight("Nein", 26));
  EXPECT_EQ(RowOf(s, 12, 21, 46), PadRight("Ja", 26));
  // The row is as wide as the question: 7 + 14 + 5 = 26. It starts at column 21, so the brackets
  // stand at 42 and 46 and the letters ESC at 43 to 45.
  EXPECT_EQ(RowOf(s, 13, 21, 46), "Abbruch" + std::string(14, ' ') + "[ESC]");
  EXPECT_EQ(s.Attr(21, 13), Attr(attrHotKey));
  EXPECT_EQ(s.Attr(42, 13), Attr(attrNormal));
  for (int x = 43; x <= 45; ++x) EXPECT_EQ(s.Attr(x, 13), Attr(attrHotKey)) << x;  // ESC
  // Neither row 25 nor the title field belong to the question box.
  EXPECT_EQ(RowOf(s, 25), RowOf(before, 25));
  EXPECT_EQ(RowOf(s, 1), RowOf(before, 1));

  EXPECT_EQ(screen::Video().bytes, before.bytes);
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(Toolkit().helpContext, 0);
  EXPECT_EQ(keys->bells(), 1);
}

TEST_F(AskChoiceTest, BeepFollowsTheSoundSwitchAndLaterMenusShowKeyLineAndTitle) {
  Toolkit().soundOn = false;
  keys->Push(screen::kBiosEscape);
  AskChoice(5, 5, "Weiter?", 1, 2, true);
  EXPECT_EQ(keys->bells(), 0);

  // The quiet question box changes nothing for the menus after it.
  MenuRecord menu;
  StartMenu(menu, "", 5, 5, 6, 1);
  SetMenuEntry(menu, 1, MarkedText("~E~ins"));
  keys->Push(screen::kBiosEscape);
  int selection = 1;
  RunMenu(menu, true, selection);
  EXPECT_NE(RowOf(Shown(), 25).find("-Auswahl"), std::string::npos);
  EXPECT_NE(RowOf(Shown(), 1).find("MENÜ"_cp), std::string::npos);
}

TEST_F(AskChoiceTest, LongQuestionIsCutToFifty) {
  keys->Push(screen::kBiosEscape);
  AskChoice(3, 5, std::string(60, 'q'), 1, 2, false);
  // Columns 3 to 54 are 52 cells: 50 characters of the question with one cell of the frame line on
  // either side.
  EXPECT_EQ(RowOf(Shown(), 5, 3, 54), "\xC4" + std::string(50, 'q') + "\xC4");
}

}  // namespace
