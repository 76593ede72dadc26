/*
 * Runs the program's menu bar and its pull-down menus with queued keys and compares the captured
 * screens with the expected entries, places, help contexts and remembered selections. Each
 * pull-down needs a key in the queue before it is called, because it waits for input before
 * returning. It also leaves its window open, so the tests close all windows between menus.
 * Selectability and highlighting are read from the colours on the screen, not from the menu data.
 */
#include <functional>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "ui/main_menus.h"
#include "ui/menu_bar.h"
#include "ui/text.h"

using namespace karto;

namespace {

class MainMenusTest : public ScreenTest {
 protected:
  // The entry highlighted on the screen shown at the latest key wait.
  int Highlighted(int x, int y, int count) const {
    // The probe is the third text cell of each row. Two colours count as highlighted, since a
    // disabled entry has its own selection colour; 0 means that no row matched. A marked letter in
    // the probed cell would have its hot-key colour and hide the highlight.
    for (int i = 1; i <= count; ++i)
      if (Shown().Attr(x + 3, y + i) == Attr(attrSelected) ||
          Shown().Attr(x + 3, y + i) == menuDisabledSelectedAttrs[0])
        return i;
    return 0;
  }
  // Two colours are accepted because the hot key of the highlighted entry is drawn differently
  // from the others. Disabled entries show neither.
  bool Selectable(int x, int y, int i) const {
    // A selectable entry shows its hot key in the hot-key colour somewhere.
    for (int c = x + 1; c <= x + 30; ++c)
      if (Shown().Attr(c, y + i) == Attr(attrHotKey) || Shown().Attr(c, y + i) == menuSelectedAttrs[1])
        return true;
    return false;
  }
};

TEST_F(MainMenusTest, BarLineAndItsKeys) {
  BuildMenuBar();
  WriteHotText(menuBar.text, 1, 3, menuNormalAttrs);
  EXPECT_EQ(Row(1, 1, 53), "  Datei  Diskette  Drucken  Sonstiges  Ende  F1-Hilfe");
  EXPECT_EQ(AttrAt(46, 1), Attr(attrHotKey));
  EXPECT_EQ(AttrAt(47, 1), Attr(attrHotKey));
  EXPECT_EQ(AttrAt(11, 1), Attr(attrHotKey));  // the i of Diskette
  EXPECT_EQ(RunMenuBar('I'), 2);
  EXPECT_EQ(RunMenuBar('e'), 5);
  // Esc, F2 and Tab must all be ignored; the r then chooses Drucken, the third item.
  keys->Push(screen::kKeyEscape);  // the main bar cannot be left with ESC
  keys->Push(screen::FunctionKey(2));
  keys->Push(screen::kKeyTab);
  keys->Push('r');
  EXPECT_EQ(RunMenuBar(), 3);
}

struct PullDown {
  const char* name;
  // A std::function lets menus that take arguments sit in the same table, wrapped in lambdas with
  // their arguments fixed.
  std::function<int()> run;
  int x, y, width;
  std::vector<std::string_view> entries;
  int help;
  // True when Left and Right end the menu, so that the caller can move on to the neighbouring one.
  bool arrowsClose;
};

TEST_F(MainMenusTest, PullDownsWithTheirEntriesPlacesAndHelp) {
  const std::vector<PullDown> pullDowns = {
      {"Datei", PullDownDatei, 3, 2, 7, {"Öffnen"_cp, "Anlegen", "Extra"}, 21, true},
      {"Extra", PullDownExtra, 4, 6, 27,
       {"Dateimanager", "Katalog wiederaufbauen", "Etikettdatei wiederaufbauen"}, 22, false},
      {"Diskette", [] { return PullDownDiskette(true, true); }, 10, 2, 16,
       {"Einlesen", "Dateien zeigen", "Disketten zeigen", "Dateisuche", "Auflisten", "Löschen"_cp}, 23,
       true},
      {"Drucken", [] { return PullDownDrucken(true); }, 20, 2, 20,
       {"Dateiliste drucken", "Liste in Datei ausg.", "Etikett beschriften"}, 29, true},
      {"Sonstiges", [] { return PullDownSonstiges(true); }, 29, 2, 16,
       {"Feldnamen ändern"_cp, "Archiv-Parameter", "Ton ausschalten", "Farbpalette", "Druckbefehle",
        "Betriebssystem"},
       24, true},
      {"Farbpalette", [] { return PullDownFarbpalette(1); }, 30, 7, 9,
       {"Palette 1", "Palette 2", "Palette 3", "Mono"}, 31, false},
      {"Ende", PullDownEnde, 40, 2, 16, {"KARTO verlassen", "Weiter mit KARTO"}, 27, true},
  };
  for (const PullDown& p : pullDowns) {
    SCOPED_TRACE(p.name);
    // Two keys tell both kinds of menu apart. Where arrows close the menu, Right ends it and Esc
    // is left in the queue; elsewhere Right is ignored and Esc ends it, leaving nothing.
    keys->Push(screen::kKeyRight);
    keys->Push(screen::kKeyEscape);
    const int result = p.run();
    EXPECT_EQ(result, p.arrowsClose ? kMenuRight : kMenuEscape);
    EXPECT_EQ(keys->PendingKeys(), p.arrowsClose ? 1u : 0u);
    // A leftover Esc would otherwise be read by the next menu in the table.
    keys->FlushKeys();
    // Entry i stands in row y + i and its text starts at x + 1. Padding to the full width also
    // checks that the rest of the row is blank.
    for (std::size_t i = 1; i <= p.entries.size(); ++i)
      EXPECT_EQ(RowOf(Shown(), p.y + static_cast<int>(i), p.x + 1, p.x + p.width),
                PadRight(p.entries[i - 1], p.width))
          << i;
    EXPECT_EQ(Shown().Char(p.x - 1, p.y), 0xDA);
    EXPECT_EQ(helpContext, p.help);
    CloseAllWindows();
  }
}

TEST_F(MainMenusTest, EmptyCatalogueOffersOnlyReadInAndLabels) {
  keys->Push(screen::kKeyEscape);
  // The second argument switches entries 2 to 6 off together, while the first one controls
  // Einlesen alone.
  PullDownDiskette(true, false);
  EXPECT_TRUE(Selectable(10, 2, 1));
  for (int i = 2; i <= 6; ++i) EXPECT_FALSE(Selectable(10, 2, i)) << i;
  CloseAllWindows();

  keys->Push(screen::kKeyEscape);
  PullDownDiskette(false, false);
  EXPECT_FALSE(Selectable(10, 2, 1));
  CloseAllWindows();

  keys->Push(screen::kKeyEscape);
  // With entries 1 and 2 disabled, the highlight must open on the first entry that can still be
  // chosen, number 3.
  PullDownDrucken(false);
  EXPECT_EQ(Highlighted(20, 2, 3), 3);
  EXPECT_FALSE(Selectable(20, 2, 1));
  EXPECT_FALSE(Selectable(20, 2, 2));
  EXPECT_TRUE(Selectable(20, 2, 3));
  CloseAllWindows();
}

TEST_F(MainMenusTest, RememberedEntriesAndTheirResets) {
  // The choice made here is the starting point for the next calls: the menu reopens on entry 5,
  // and falls back to 1 once that entry is disabled. The order of these calls therefore matters.
  keys->Push('a');
  EXPECT_EQ(PullDownDiskette(true, true), 5);
  CloseAllWindows();
  keys->Push(screen::kKeyEscape);
  PullDownDiskette(true, true);
  EXPECT_EQ(Highlighted(10, 2, 6), 5);
  CloseAllWindows();
  keys->Push(screen::kKeyEscape);
  PullDownDiskette(true, false);  // entries 2..6 gone: back to Einlesen
  EXPECT_EQ(Highlighted(10, 2, 6), 1);
  CloseAllWindows();

  keys->Push('d');
  EXPECT_EQ(PullDownDrucken(true), 1);
  CloseAllWindows();
  keys->Push(screen::kKeyEscape);
  PullDownDrucken(true);
  EXPECT_EQ(Highlighted(20, 2, 3), 1);
  CloseAllWindows();

  // Ende opens on its second entry, the one that stays in the program, and Farbpalette opens on
  // the palette number it is given.
  keys->Push(screen::kKeyEscape);
  PullDownEnde();
  EXPECT_EQ(Highlighted(40, 2, 2), 2);
  CloseAllWindows();
  keys->Push(screen::kKeyEscape);
  PullDownFarbpalette(4);
  EXPECT_EQ(Highlighted(30, 7, 4), 4);
}

TEST_F(MainMenusTest, SoundEntryNamesTheOtherState) {
  // The entry names what choosing it would do, so its hot key changes with the text: e for
  // switching on, a for switching off. Its number stays 3.
  keys->Push('e');
  EXPECT_EQ(PullDownSonstiges(false), 3);
  EXPECT_EQ(RowOf(Shown(), 5, 30, 45), "Ton einschalten ");
  CloseAllWindows();
  keys->Push('a');
  EXPECT_EQ(PullDownSonstiges(true), 3);
  EXPECT_EQ(RowOf(Shown(), 5, 30, 45), "Ton ausschalten ");
  // The umlaut must not be taken for the plain a of entry 3; it chooses Feldnamen ändern, entry 1.
  keys->PushText("ä"_cp);
  EXPECT_EQ(PullDownSonstiges(true), 1);
}

}  // namespace
