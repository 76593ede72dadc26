/*
 * Runs menus on scripted keys and checks the choice returned and the screens recorded at each key
 * wait. A menu is built with StartMenu, then one SetMenuEntry per line, and RunMenu loops over the
 * queued keys until one of them chooses an entry or leaves. When no key does, the empty queue
 * throws NoMoreKeys, which the tests use as proof that the menu is still open. RunMenu leaves its
 * window standing, so tests that run several menus close the windows between runs where it
 * matters.
 */
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"

using namespace karto;

namespace {

// Global because RecordHelp is a plain function without access to the fixture; SetUp empties it,
// so no test sees the calls of another.
std::vector<int> helpCalls;
void RecordHelp(uint8_t context) { helpCalls.push_back(context); }

class MenuTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    helpCalls.clear();
  }
  // Four entries at (10, 4), 12 wide; entries 2 and 4 share the hot key A and
  // entry 3 cannot be chosen.
  static MenuRecord SampleMenu() {
    MenuRecord menu;
    StartMenu(menu, "Titel", 10, 4, 12, 4);
    SetMenuEntry(menu, 1, MarkedText("~E~rstens"));
    SetMenuEntry(menu, 2, MarkedText("~A~ndere"));
    SetMenuEntry(menu, 3, MarkedText("~G~esperrt"), false);
    SetMenuEntry(menu, 4, MarkedText("~a~uch A"));
    return menu;
  }
  // The selection is a copy that goes in as the entry to highlight first and comes back as the
  // result. The menu's window is still open on return.
  int Run(const MenuRecord& menu, int selection, const MenuOptions& options = {}) {
    RunMenu(menu, true, selection, options);
    return selection;
  }
  // The entry highlighted on the screen shown at the latest key wait.
  int HighlightedEntry(const MenuRecord& menu) const {
    // 0 means that no entry is highlighted and -1 that more than one is. The probe is the second
    // letter, at x + 2, because the first one may wear the hot-key colour instead.
    int found = 0;
    for (int i = 1; i <= menu.count; ++i)
      if (Shown().Attr(menu.x + 2, menu.y + i) == Attr(attrSelected)) found = found ? -1 : i;
    return found;
  }
};

TEST_F(MenuTest, DrawsFramedEntriesWithColoursKeyLineAndTitle) {
  const MenuRecord menu = SampleMenu();
  FillPattern();
  const screen::VideoMemory before = screen::Video();
  keys->Push(screen::kBiosEscape);
  EXPECT_EQ(Run(menu, 2), kMenuEscape);
  EXPECT_EQ(OpenWindowCount(), 1);  // the caller closes the menu

  const screen::VideoMemory& s = Shown();
  // Frame from column x - 1 to x + width + 2, rows y to y + count + 1.
  EXPECT_EQ(RowOf(s, 4, 9, 24), "\xDA\xC4\xC4\xC4\xC4Titel\xC4\xC4\xC4\xC4\xC4\xBF");
  // The literal is split after \xFF because a hex escape takes every hex digit that follows, and
  // the "E" of "Erstens" is one.
  EXPECT_EQ(RowOf(s, 5, 9, 24), "\xB3\xFF" "Erstens     " "\xFF\xB3");
  EXPECT_EQ(RowOf(s, 9, 9, 9), "\xC0");
  EXPECT_EQ(RowOf(s, 9, 24, 24), "\xD9");
  EXPECT_EQ(s.Attr(26, 10), 0x08);  // shadow corner
  // Entry 1 plain with its hot key, 2 highlighted, 3 disabled.
  EXPECT_EQ(s.Attr(11, 5), Attr(attrHotKey));
  EXPECT_EQ(s.Attr(12, 5), Attr(attrNormal));
  EXPECT_EQ(s.Attr(11, 6), Toolkit().menuSelectedAttrs[1]);
  EXPECT_EQ(s.Attr(12, 6), Attr(attrSelected));
  // The highlight covers the 12 text columns, 11 to 22.
  EXPECT_EQ(s.Attr(22, 6), Attr(attrSelected));
  EXPECT_EQ(s.Attr(10, 6), Attr(attrNormal));  // the blank column is not highlighted
  EXPECT_EQ(s.Attr(11, 7), Attr(attrNormal));
  // Key line and title field.
  EXPECT_EQ(RowOf(s, 25), PadRight("   \x11\xD9-Auswahl  ESC-Abbruch", 80));
  EXPECT_EQ(s.Attr(4, 25), Attr(attrHotKey));
  EXPECT_EQ(s.Attr(6, 25), Attr(attrNormal));
  EXPECT_EQ(RowOf(s, 1, 67, 80), "     MENÜ     "_cp);

  CloseWindow();
  // Rows 1 and 25 are left out because the title and the key line are not part of the window that
  // was closed.
  for (int y = 2; y <= 24; ++y) EXPECT_EQ(Row(y), RowOf(before, y)) << y;
}

TEST_F(MenuTest, HotKeySearchStartsAtTheHighlightedEntry) {
  struct Case {
    int initial;
    screen::BiosKey key;
    int result;
  };
  // The search takes in the highlighted entry itself, so "a" on entry 2 stays there, and it wraps,
  // so "E" on entry 4 finds entry 1. From entry 3 the next match is 4, not 2.
  const Case cases[] = {
      {1, 'a', 2}, {2, 'a', 2}, {3, 'A', 4}, {4, 'a', 4},
      {1, 'e', 1}, {4, 'E', 1}, {2, '1', -1},  // no entry has it: still open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.initial) + " " + std::to_string(c.key));
    keys->Push(c.key);
    if (c.result < 0) {
      EXPECT_THROW(Run(SampleMenu(), c.initial), screen::NoMoreKeys);
    } else {
      EXPECT_EQ(Run(SampleMenu(), c.initial), c.result);
    }
    // Needed after the exception as well, since the window is open in both cases.
    CloseAllWindows();
  }
}

TEST_F(MenuTest, UnselectableEntryIsOnlyHighlighted) {
  const MenuRecord menu = SampleMenu();
  keys->Push('g');
  keys->Push(screen::kBiosEnter);
  // Neither the hot key nor Enter chose entry 3, so the menu asks for a third key and finds the
  // queue empty.
  EXPECT_THROW(Run(menu, 1), screen::NoMoreKeys);
  EXPECT_EQ(Shown().Attr(12, 7), Attr(attrSelected));
  EXPECT_EQ(Shown().Attr(11, 7), Attr(attrSelected));  // no hot-key colour when disabled
  EXPECT_EQ(Shown().Attr(12, 5), Attr(attrNormal));
  CloseAllWindows();

  // Enter on it does nothing; the arrows still move on.
  keys->Push(screen::kBiosEnter);
  keys->Push(screen::kBiosDown);
  keys->Push(screen::kBiosEnter);
  EXPECT_EQ(Run(menu, 3), 4);
}

// Enter or the hot key on an entry that cannot be chosen runs nothing; its reason
// stands on row 25 until the next key, which then does what it always does.
TEST_F(MenuTest, AnUnselectableEntrySaysWhyUntilTheNextKey) {
  MenuRecord menu = SampleMenu();
  DisableMenuEntry(menu, 3, "Gesperrt, weil!");
  const struct {
    const char* name;
    int initial;
    screen::BiosKey key;
  } cases[] = {{"hot key", 1, 'g'}, {"Enter", 3, screen::kBiosEnter}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reason has to give way to whatever stood on row 25 before: the key line if the menu
    // draws one, otherwise the caller's own row.
    for (bool keyLine : {true, false}) {
      FillPattern();
      const std::string row25 = Row(25);
      keys->shown.clear();
      keys->Push(c.key);
      keys->Push(screen::kBiosDown);
      keys->Push(screen::kBiosEnter);
      EXPECT_EQ(Run(menu, c.initial, {.menuKeyLine = keyLine}), 4);
      // One snapshot per key wait: before the first key, with the reason showing, and after Down
      // has moved on to entry 4.
      ASSERT_EQ(keys->shown.size(), 3u);
      const screen::VideoMemory& told = keys->shown[1];
      EXPECT_EQ(RowOf(told, 25), PadRight("  Gesperrt, weil!", 80));
      EXPECT_EQ(told.Attr(3, 25), Attr(attrError));
      EXPECT_EQ(told.Attr(12, 7), Attr(attrSelected)) << "the highlight moved to it";
      const std::string before = keyLine ? RowOf(keys->shown[0], 25) : row25;
      EXPECT_EQ(RowOf(keys->shown[2], 25), before) << "row 25 as before, after the next key";
      EXPECT_EQ(keys->shown[2].Attr(3, 25), keys->shown[0].Attr(3, 25));
      CloseAllWindows();
    }
  }
  // Without a reason row 25 stays as it is.
  keys->shown.clear();
  keys->Push('g');
  keys->Push(screen::kBiosEscape);
  EXPECT_EQ(Run(SampleMenu(), 1), kMenuEscape);
  ASSERT_EQ(keys->shown.size(), 2u);
  // The hot key still moves the highlight, but both snapshots must show the same row 25.
  EXPECT_EQ(RowOf(keys->shown[1], 25), RowOf(keys->shown[0], 25));
}

TEST_F(MenuTest, WithNothingSelectableOnlyEscLeaves) {
  MenuRecord menu = SampleMenu();
  menu.selectable.fill(false);
  // Each way of moving or choosing is tried in turn; End leaves the highlight on entry 4, where
  // Enter has no effect either.
  for (screen::BiosKey key : {screen::kBiosDown, screen::kBiosEnter, screen::BiosKey{'a'},
                              screen::kBiosEnd, screen::kBiosEnter})
    keys->Push(key);
  keys->Push(screen::kBiosEscape);
  EXPECT_EQ(Run(menu, 1), kMenuEscape);
  EXPECT_EQ(HighlightedEntry(menu), 4);
}

TEST_F(MenuTest, CursorKeysMoveAndWrap) {
  struct Case {
    int initial;
    std::vector<screen::BiosKey> moves;
    int result;
  };
  // Up and Down wrap at the ends: from entry 2, two steps up go to 1 and then to 4. Home and PgUp
  // go to the first entry, End and PgDn to the last.
  const Case cases[] = {
      {4, {screen::kBiosDown}, 1},
      {1, {screen::kBiosUp}, 4},
      {2, {screen::kBiosUp, screen::kBiosUp}, 4},
      {1, {screen::kBiosEnd}, 4},
      {4, {screen::kBiosHome}, 1},
      {1, {screen::kBiosPgDn}, 4},
      {4, {screen::kBiosPgUp}, 1},
      {1, {screen::kBiosLeft, screen::kBiosRight}, 1},  // ignored without arrowsClose
  };
  for (const Case& c : cases) {
    for (screen::BiosKey key : c.moves) keys->Push(key);
    keys->Push(screen::kBiosEnter);
    EXPECT_EQ(Run(SampleMenu(), c.initial), c.result) << c.initial;
    CloseAllWindows();
  }
  keys->Push(screen::kBiosLeft);
  EXPECT_EQ(Run(SampleMenu(), 1, {.arrowsClose = true}), kMenuLeft);
  keys->Push(screen::kBiosRight);
  EXPECT_EQ(Run(SampleMenu(), 1, {.arrowsClose = true}), kMenuRight);
}

TEST_F(MenuTest, UmlautHotKeysMatchEitherCase) {
  MenuRecord menu;
  StartMenu(menu, "", 5, 5, 10, 3);
  SetMenuEntry(menu, 1, MarkedText("~Ö~ffnen"_cp));
  SetMenuEntry(menu, 2, MarkedText("Feldnamen ~ä~ndern"_cp));
  SetMenuEntry(menu, 3, MarkedText("~3~ drei"));
  // Entries count from 1 but hotKeys from 0, so this is entry 2. The marked letter is a small "ä"
  // and is stored as its capital, which is what lets either case match.
  EXPECT_EQ(menu.hotKeys[1], 0x8E);  // Ä
  MenuRecord plain;
  StartMenu(plain, "", 5, 5, 10, 1);
  SetMenuEntry(plain, 1, "Ohne Marke");
  EXPECT_EQ(plain.hotKeys[0], 0);  // an entry without a marked letter has no hot key
  keys->PushText("ä"_cp);
  EXPECT_EQ(Run(menu, 1), 2);
  keys->PushText("ö"_cp);
  EXPECT_EQ(Run(menu, 3), 1);
  keys->Push('3');
  EXPECT_EQ(Run(menu, 1), 3);
}

TEST_F(MenuTest, SecondKeysChooseByControlCharacterOrScanCode) {
  MenuRecord menu;
  // The last argument of SetMenuEntry is the second key. Ctrl-S and Tab are matched by their
  // characters, 19 and 9; F5 and Alt-Q by their scan codes, 63 and 10h.
  StartMenu(menu, "", 5, 5, 10, 4);
  SetMenuEntry(menu, 1, MarkedText("~S~chmal"), true, 19);  // Ctrl-S
  SetMenuEntry(menu, 2, MarkedText("~T~ab"), true, 9);
  SetMenuEntry(menu, 3, MarkedText("~F~5"), true, 63);
  SetMenuEntry(menu, 4, MarkedText("~Q~ Alt"), true, 0x10);  // Alt-Q
  struct Case {
    screen::BiosKey key;
    int result;
  };
  const Case cases[] = {{screen::CtrlKey('S'), 1},
                        {screen::kBiosTab, 2},
                        {screen::FunctionKey(5), 3},
                        {screen::AltKey('Q'), 4}};
  for (const Case& c : cases) {
    keys->Push(c.key);
    // Starting on entry 4 makes sure that a result of 1 to 3 comes from the key and not from the
    // first highlight.
    EXPECT_EQ(Run(menu, 4), c.result) << c.key;
  }
}

TEST_F(MenuTest, F1CallsTheHelpProcedureAndTheMenuStays) {
  Toolkit().helpProcedure = RecordHelp;
  Toolkit().helpContext = 25;
  keys->Push(screen::kBiosF1);
  keys->Push(screen::kBiosEnter);
  EXPECT_EQ(Run(SampleMenu(), 2), 2);
  // Exactly one call with the context set above; the Enter that follows still chooses the
  // highlighted entry.
  EXPECT_EQ(helpCalls, std::vector<int>{25});
  Toolkit().helpProcedure = nullptr;  // F1 without a help viewer does nothing
  keys->Push(screen::kBiosF1);
  keys->Push(screen::kBiosEscape);
  EXPECT_EQ(Run(SampleMenu(), 2), 0);
}

TEST_F(MenuTest, WithoutWindowTheFrameIsDrawnButNothingSaved) {
  const std::string row25 = Row(25), row1 = Row(1);
  int selection = 1;
  keys->Push(screen::kBiosEnter);
  // Called directly because Run always asks for a window. With the key line and title switched off
  // too, rows 25 and 1 must stay as they were.
  RunMenu(SampleMenu(), false, selection, {.menuKeyLine = false, .menuTitle = false});
  EXPECT_EQ(selection, 1);
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(CharAt(9, 4), 0xDA);
  EXPECT_EQ(AttrAt(26, 10), 0x07);  // no shadow
  EXPECT_EQ(Row(25), row25);
  EXPECT_EQ(Row(1), row1);
}

TEST_F(MenuTest, RunMenuWorksOnACopyOfTheSharedRecord) {
  StartMenu(Toolkit().menuRecord, "", 5, 5, 8, 2);
  SetMenuEntry(Toolkit().menuRecord, 1, MarkedText("~E~ins"));
  SetMenuEntry(Toolkit().menuRecord, 2, MarkedText("~Z~wei"));
  Toolkit().helpContext = 7;
  // The replacement has a single entry with hot key X. If the running menu read the shared record
  // again, the "z" pressed after F1 would no longer find entry 2.
  Toolkit().helpProcedure = [](uint8_t) {
    // A command refills the shared record for another menu while this one runs.
    StartMenu(Toolkit().menuRecord, "", 30, 10, 4, 1);
    SetMenuEntry(Toolkit().menuRecord, 1, MarkedText("~X~"));
  };
  keys->Push(screen::kBiosF1);
  keys->Push('z');
  int selection = 1;
  RunMenu(Toolkit().menuRecord, true, selection);
  EXPECT_EQ(selection, 2);
}

}  // namespace
