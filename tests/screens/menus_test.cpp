/*
 * Runs the menus against scripted keys and checks both what they return and what they drew. Keys
 * are pushed before a menu is called, because the call returns only once a key ends it; the
 * screens seen at its key waits are kept in keys->shown for checking afterwards. One table covers
 * the look of the menus, another the keys they accept, and the remaining tests cover choices kept
 * between calls. Some menus leave their window open on return, so the tests close all windows
 * before the next menu where that matters.
 */
#include <functional>
#include <string>
#include <vector>

#include "screens/menu_choices.h"
#include "screens/menus.h"
#include "tests/ui/screen_fixture.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"

using namespace karto;

namespace {

class MenusTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The remembered choices outlive a single menu call, so without this a test would open menus
    // on entries chosen by an earlier one.
    MenuChoices() = MenuChoiceState{};  // as at the start of a run
  }
  // The entry highlighted on the screen shown at the latest key wait.
  int Highlighted(int x, int y, int count) const {
    // Entry i stands on row y + i and its text starts at column x + 1, so the cell tested is the
    // second one of the text.
    for (int i = 1; i <= count; ++i)
      if (Shown().Attr(x + 2, y + i) == Attr(attrSelected)) return i;
    // Zero means that no entry is highlighted, which no expected value in these tests matches.
    return 0;
  }
};

// One row of the table: how to call a menu and what must then be on the screen. The width is that
// of the entry text; the frame is four columns wider, for a border and a blank on either side.
struct Definition {
  const char* name;
  std::function<int()> run;
  int x, y, width;
  // Titles and entries are in CP437, one byte a cell, so size() is also the width on the screen.
  std::string_view title;
  std::vector<std::string_view> entries;
  int help;
  // True for a menu that removes its own window before it returns.
  bool closes;
  int opensOn = 1;  // the entry highlighted at the start of a run
};

TEST_F(MenusTest, EveryDefinitionAtItsPlaceWithItsEntriesHelpAndFirstEntry) {
  // MenuLabelFormat takes its opening entry from this variable, hence the 3 as opensOn in its row.
  uint8_t format = 3;
  const std::array<std::string, 4> fields = {"Firma", "Produkt", "Diskette", "Box"};
  const std::vector<Definition> definitions = {
      {"MenuFileSort", [] { return MenuFileSort(12, 6, true); }, 12, 6, 14, "",
       {"Diskettennamen", "Datei-Namen", "Datei-Endung", "Datei-Größe"_cp, "Datei-Zeit", "Archive",
        "Dateisuche"},
       25, false},
      {"MenuFileSort without search", [] { return MenuFileSort(3, 3, false); }, 3, 3, 14, "",
       {"Diskettennamen", "Datei-Namen", "Datei-Endung", "Datei-Größe"_cp, "Datei-Zeit", "Archive"},
       25, false},
      {"MenuDiskSort", [] { return MenuDiskSort(12, 6); }, 12, 6, 15, "",
       {"Diskettennamen", "Feldnamen ...", "Kapazität/Typ"_cp, "Quell-Laufwerk", "Erfassungsdatum"},
       26, false},
      {"MenuFieldChoice", [&] { return MenuFieldChoice(12, 9, fields); }, 12, 9, 13, "",
       {"1 Firma", "2 Produkt", "3 Diskette", "4 Box"}, 99, false},
      {"MenuLabelScope", [] { return MenuLabelScope(20, 5); }, 20, 5, 19, "┤ Auswahl aus ... ├"_cp,
       {"allen Etiketts", "markierten Etiketts"}, 62, false},
      {"MenuLabelPrint", [] { return MenuLabelPrint(true); }, 45, 12, 18, "┤ Drucke ... ├─────"_cp,
       {"gezeigtes Etikett", "markierte Etiketts"}, 63, true},
      {"MenuLabelDelete", [] { return MenuLabelDelete(true); }, 45, 12, 18,
       "┤ Lösche ... ├─────"_cp, {"gezeigtes Etikett", "markierte Etiketts", "alle Markierungen"},
       64, true},
      {"MenuNameConflict", [] { return MenuNameConflict(" Diskette TOOLS ist schon erfasst! ", true); },
       5, 12, 35, " Diskette TOOLS ist schon erfasst! ",
       {"Disketten-Name eingeben", "Namen von KARTO vergeben", "Löschen und neu einlesen"_cp,
        "Einlesen abbrechen"},
       28, false},
      {"MenuOutputTarget", [] { return MenuOutputTarget(); }, 30, 12, 11, "Ausgabeziel:",
       {"Drucker", "Textdatei"}, 53, false},
      {"MenuListContent", [] { return MenuListContent(); }, 23, 8, 26, " Dateiliste ausgeben mit: ",
       {"Größe, Datum und Uhrzeit"_cp, "Dateibeschreibungen", "Beides  (in Schmalschrift)"}, 30,
       false},
      {"MenuLabelFormat", [&] { return MenuLabelFormat(40, 4, format); }, 40, 4, 17,
       " Etikett-Format: ",
       {"1  70,0 x 50,0 mm", "2  70,0 x 70,0 mm", "3  73,7 x 10,3 mm", "4  88,9 x 23,0 mm",
        "5  88,9 x 35,7 mm", "6  88,9 x 48,4 mm", "7 101,6 x 35,7 mm", "8 106,7 x 48,4 mm"},
       32, false, 3},
      {"MenuLineSpacing", [] { return MenuLineSpacing(59, 6); }, 59, 6, 13, " Zeilenabstand: ",
       {"8 Zeilen/Zoll", "6 Zeilen/Zoll"}, 33, false},
      {"MenuFont", [] { return MenuFont(65, 12); }, 65, 12, 6, "Schrift:", {"Pica", "Elite", "Schmal"},
       54, false},
      {"MenuPrintEffects", [] { return MenuPrintEffects(50, 8, 1); }, 50, 8, 10, "Druckeffekte:",
       {"Schmal  ^S", "Fett    ^F", "Doppel  ^D", "Kursiv  ^K", "Unter   ^U", "Breit   ^B",
        "Hoch    ^O", "Tief    ^I"},
       59, false},
      {"MenuPrintQuality", [] { return MenuPrintQuality(30, 10); }, 30, 10, 5, "", {"Draft", "LQ"}, 55,
       false},
      {"AskReadArchive", [] { return AskReadArchive(); }, 9, 4, 18, "Archiv auslesen?",
       {"Ja", "Nein", "Inhalt auflisten", "Einlesen abbrechen"}, 34, true},
  };
  for (const Definition& d : definitions) {
    SCOPED_TRACE(d.name);
    // A value set beforehand shows whether a menu sets its own help context. MenuFieldChoice
    // expects 99 back, so it must leave the caller's context alone.
    Toolkit().helpContext = 99;
    keys->shown.clear();
    keys->Push(screen::kBiosEscape);
    EXPECT_EQ(d.run(), kMenuEscape);
    // Exactly one key wait means one recorded screen, the one all checks below read.
    ASSERT_EQ(keys->shown.size(), 1u);
    const screen::VideoMemory& s = Shown();
    // For x = 12 and width 14 the frame runs from column 11 to 28 and the entry text from 13 to
    // 26.
    const int x1 = d.x - 1, x2 = d.x + d.width + 2;
    const int count = static_cast<int>(d.entries.size());
    // "Druckeffekte:" has 13 cells in a frame of 14: 13 + 2 is more than 14, so the upper corners
    // are not tested. Its centred start rounds down to the left corner itself.
    if (d.title.size() + 2 <= static_cast<std::size_t>(x2 - x1 + 1)) {  // a wide title covers the corners
      EXPECT_EQ(s.Char(x1, d.y), 0xDA);
      EXPECT_EQ(s.Char(x2, d.y), 0xBF);
    }
    EXPECT_EQ(s.Char(x2, d.y + count + 1), 0xD9);
    EXPECT_EQ(s.Char(x1, d.y + count + 1), 0xC0);
    if (!d.title.empty()) {
      // The title is centred over the whole frame, rounding to the left: "Schrift:" has 8 of 10
      // columns, so it starts one to the right of the corner at 64.
      const int column = x1 + (x2 - x1 + 1 - static_cast<int>(d.title.size())) / 2;
      EXPECT_EQ(RowOf(s, d.y, column, column + static_cast<int>(d.title.size()) - 1), d.title);
    } else {
      // Without a title the upper border must be an unbroken line between the corners.
      EXPECT_EQ(RowOf(s, d.y, x1 + 1, x2 - 1), std::string(x2 - x1 - 1, '\xC4'));
    }
    // Each entry is compared at full width, so a short one must be padded with blanks.
    for (int i = 1; i <= count; ++i)
      EXPECT_EQ(RowOf(s, d.y + i, d.x + 1, d.x + d.width), PadRight(d.entries[i - 1], d.width)) << i;
    EXPECT_EQ(Toolkit().helpContext, d.help);
    EXPECT_EQ(Highlighted(d.x, d.y, count), d.opensOn);
    // Must be read before CloseAllWindows, which in turn gives the next menu a count starting at
    // zero.
    EXPECT_EQ(OpenWindowCount(), d.closes ? 0 : 1);
    CloseAllWindows();
  }
  EXPECT_EQ(format, 3);  // ESC keeps the label format
}

TEST_F(MenusTest, RememberedMenusOpenOnTheLastChoice) {
  keys->Push('k');
  // The letter alone chooses "Kapazität/Typ", the third entry, without Enter.
  EXPECT_EQ(MenuDiskSort(12, 6), 3);
  CloseAllWindows();
  keys->Push(screen::kBiosEscape);
  EXPECT_EQ(MenuDiskSort(12, 6), 0);
  // The highlight is read from the screen at the key wait, so it shows where the menu opened and
  // not what ESC did.
  EXPECT_EQ(Highlighted(12, 6, 5), 3);
  CloseAllWindows();
  keys->Push(screen::kBiosEscape);  // ESC changed nothing
  MenuDiskSort(12, 6);
  EXPECT_EQ(Highlighted(12, 6, 5), 3);
  CloseAllWindows();

  // The file sort lowers a remembered search entry when the search is not offered.
  keys->Push('s');
  EXPECT_EQ(MenuFileSort(12, 6, true), 7);
  CloseAllWindows();
  keys->Push(screen::kBiosEnter);
  // Entry 7 was remembered, but this menu has only six: Enter takes entry 6, the last one left.
  EXPECT_EQ(MenuFileSort(12, 6, false), 6);
}

TEST_F(MenusTest, LabelFormatOpensOnTheCurrentFormatAndStoresTheChoice) {
  uint8_t format = 5;
  keys->Push(screen::kBiosEnter);
  // Enter at once returns the entry the menu opened on, so 5 proves that it started from the
  // variable.
  EXPECT_EQ(MenuLabelFormat(40, 4, format), 5);
  keys->Push('8');
  EXPECT_EQ(MenuLabelFormat(40, 4, format), 8);
  EXPECT_EQ(format, 8);
}

TEST_F(MenusTest, ChoosingByKeyOnlyTakesWhatCanBeChosen) {
  struct Case {
    const char* name;
    std::function<int()> run;
    std::vector<screen::BiosKey> keys;
    int result;
  };
  const std::string title = " Diskette TOOLS ist schon erfasst! ";
  // In the first case M must move the bar to the barred entry: had it stayed on entry 1, Enter
  // would have returned 1 instead of waiting for ESC. Ctrl-I and Tab are the same key code, so Tab
  // picks the eighth effect. Left and right end the list content menu, but the effects menu
  // ignores them and stays on its entry.
  const std::vector<Case> cases = {
      {"print, nothing marked", [] { return MenuLabelPrint(false); }, {'m', screen::kBiosEnter, screen::kBiosEscape}, 0},
      {"print, marked", [] { return MenuLabelPrint(true); }, {'m'}, 2},
      {"delete, nothing marked", [] { return MenuLabelDelete(false); }, {'a', 'm', 'g'}, 1},
      {"delete, marked", [] { return MenuLabelDelete(true); }, {'a'}, 3},
      {"conflict, no replace", [&] { return MenuNameConflict(title, false); }, {'n', 'a'}, 4},
      {"conflict, replace", [&] { return MenuNameConflict(title, true); }, {'n'}, 3},
      {"list content, left", [] { return MenuListContent(); }, {screen::kBiosLeft}, kMenuLeft},
      {"list content, right", [] { return MenuListContent(); }, {screen::kBiosRight}, kMenuRight},
      {"effects, Ctrl-I", [] { return MenuPrintEffects(50, 8, 1); }, {screen::kBiosTab}, 8},
      {"effects, Ctrl-S", [] { return MenuPrintEffects(50, 8, 5); }, {screen::CtrlKey('S')}, 1},
      {"effects, o", [] { return MenuPrintEffects(50, 8, 1); }, {'o'}, 7},
      {"effects, arrows stay", [] { return MenuPrintEffects(50, 8, 2); }, {screen::kBiosLeft, screen::kBiosEnter}, 2},
  };
  for (const Case& c : cases) {
    for (screen::BiosKey key : c.keys) keys->Push(key);
    EXPECT_EQ(c.run(), c.result) << c.name;
    // No key may be left over: it would show that the menu ended too early, and it would also be
    // read by the next case.
    EXPECT_EQ(keys->PendingKeys(), 0u) << c.name;
    CloseAllWindows();
  }
}

// The label menus' entries on the marked labels say why while none is marked.
TEST_F(MenusTest, MarkedLabelEntriesSayThatNoneIsMarked) {
  const struct {
    const char* name;
    std::function<int()> run;
    screen::BiosKey key;
  } cases[] = {{"print", [] { return MenuLabelPrint(false); }, 'm'},
               {"delete marked", [] { return MenuLabelDelete(false); }, 'm'},
               {"delete marks", [] { return MenuLabelDelete(false); }, 'a'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    keys->shown.clear();
    keys->Push(c.key);
    keys->Push(screen::kBiosEscape);
    EXPECT_EQ(c.run(), kMenuEscape);
    // The first screen is the one before the refused key, the second the one waiting for ESC, so
    // the message must be on the second.
    ASSERT_EQ(keys->shown.size(), 2u);
    EXPECT_EQ(RowOf(keys->shown[1], 25), PadRight("  Keine Etiketts markiert!", 80));
    CloseAllWindows();
  }
}

TEST_F(MenusTest, ReadArchiveQuestionBeepsAndClosesItself) {
  keys->Push('l');
  EXPECT_EQ(AskReadArchive(), 3);
  EXPECT_EQ(keys->bells(), 1);
  // No CloseAllWindows came before this, so the question removed its window itself.
  EXPECT_EQ(OpenWindowCount(), 0);
  Toolkit().soundOn = false;
  keys->Push(screen::kBiosEscape);
  EXPECT_EQ(AskReadArchive(), 0);
  EXPECT_EQ(Highlighted(9, 4, 4), 3);  // remembered
  // The count is still 1 from the first call: with the sound off the second question added no
  // bell.
  EXPECT_EQ(keys->bells(), 1);
}

}  // namespace
