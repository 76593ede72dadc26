// The main menu driven through the main loop with scripted keys, while no catalogue
// is open. F1 inside a pull-down records the screen, which is how the tests look at
// a pull-down that is open.
#include "app/main_menu.h"
#include "screens/program_hooks.h"

#include <unistd.h>

#include <optional>

#include "app/app_state.h"
#include "app/menu_commands.h"
#include "app/program.h"
#include "catalogue/catalogue_state.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"
#include "screens/desktop.h"
#include "tests/support/temp_drive.h"
#include "tests/ui/screen_fixture.h"
#include "ui/menu_bar.h"
#include "ui/toolkit_state.h"

namespace {

using namespace cp437_literals;

struct HelpCall {
  uint8_t context;
  screen::VideoMemory video;
};
std::vector<HelpCall> helpCalls;
void RecordHelp(uint8_t context) { helpCalls.push_back({context, screen::Video()}); }

class MainMenuTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    karto::ResetCatalogueState();
    karto::Settings() = karto::SettingsState{};
    karto::App() = karto::AppState{};
    karto::ApplyPalette();
    karto::BuildMenuBar();
    karto::DrawDesktop();
    karto::Toolkit().helpProcedure = RecordHelp;
    helpCalls.clear();
    keys_.clear();
  }

  void Keys(std::initializer_list<screen::BiosKey> keys) {
    for (screen::BiosKey key : keys) keys_.push_back(key);
  }
  static screen::BiosKey Char(char c) { return screen::MakeKey(0, static_cast<uint8_t>(c)); }

  // Runs the main loop over the queued keys followed by "Ende, KARTO verlassen".
  void Run() {
    for (screen::BiosKey key : keys_) keys->Push(key);
    keys->Push(Char('E'));
    keys->Push(Char('V'));
    karto::MainLoop();
    EXPECT_EQ(keys->PendingKeys(), 0u);
  }

  // The screens at the key waits whose row 25 held the text, as CP437.
  std::vector<const screen::VideoMemory*> ScreensSaying(std::string_view text) const {
    std::vector<const screen::VideoMemory*> found;
    for (const screen::VideoMemory& v : keys->shown)
      if (RowOf(v, 25).find(text) != std::string::npos) found.push_back(&v);
    return found;
  }

  std::vector<screen::BiosKey> keys_;
};

// An entry that cannot be chosen says why on row 25 when its hot key or Enter is
// pressed, runs nothing, and the next key is the menu's as always.
struct WhyNot {
  const char* name;
  std::vector<screen::BiosKey> keys;  // from the bar on, up to the entry's key
  int highlightColumn, highlightRow;  // a cell of the entry then highlighted
  std::string_view reason;
};

struct PullDown {
  char hotKey;
  uint8_t context;
  int x, y;  // the texts begin at column x + 1, entry i on row y + i
  std::vector<std::string_view> entries;
  std::vector<int> hotKeyColumn;  // offset of the marked letter in the text
  std::vector<bool> selectable;
  int highlighted;
};

const PullDown kPullDowns[] = {
    {'D', 21, 3, 2, {"Öffnen"_cp, "Anlegen", "Extra"}, {0, 0, 0}, {true, true, true}, 1},
    {'I',
     23,
     10,
     2,
     {"Einlesen", "Dateien zeigen", "Disketten zeigen", "Dateisuche", "Auflisten", "Löschen"_cp},
     {0, 8, 1, 0, 0, 0},
     {false, false, false, false, false, false},
     1},
    {'R',
     29,
     20,
     2,
     {"Dateiliste drucken", "Liste in Datei ausg.", "Etikett beschriften"},
     {0, 3, 0},
     {false, false, true},
     3},
    {'S',
     24,
     29,
     2,
     {"Feldnamen ändern"_cp, "Archiv-Parameter", "Ton ausschalten", "Farbpalette", "Druckbefehle",
      "Betriebssystem"},
     {10, 7, 4, 0, 0, 0},
     {true, true, true, true, true, true},
     1},
    {'E', 27, 40, 2, {"KARTO verlassen", "Weiter mit KARTO"}, {6, 0}, {true, true}, 2},
};

TEST_F(MainMenuTest, EveryPullDownShowsItsEntriesAndTheirSelectability) {
  for (const PullDown& p : kPullDowns) {
    SCOPED_TRACE(std::string(1, p.hotKey));
    SetUp();
    Keys({Char(p.hotKey), screen::kBiosF1, screen::kBiosEscape});
    Run();
    ASSERT_EQ(helpCalls.size(), 1u);
    EXPECT_EQ(helpCalls[0].context, p.context);
    const screen::VideoMemory& v = helpCalls[0].video;
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
      const int row = p.y + 1 + static_cast<int>(i);
      const int first = p.x + 1;
      EXPECT_EQ(RowOf(v, row, first, first + static_cast<int>(p.entries[i].size()) - 1),
                std::string(p.entries[i]));
      const uint8_t hot = v.Attr(first + p.hotKeyColumn[i], row);
      if (static_cast<int>(i) + 1 == p.highlighted) {
        EXPECT_EQ(v.Attr(first + (p.hotKeyColumn[i] == 0 ? 1 : 0), row),
                  karto::Attr(karto::attrSelected));
      } else {
        EXPECT_EQ(hot, karto::Attr(p.selectable[i] ? karto::attrHotKey : karto::attrNormal))
            << "entry " << i + 1;
      }
    }
  }
}

TEST_F(MainMenuTest, ArrowKeysWalkAroundTheBar) {
  // Ende, right to Datei, left back to Ende, left to Sonstiges.
  Keys({Char('E'), screen::kBiosRight, screen::kBiosF1, screen::kBiosLeft, screen::kBiosF1,
        screen::kBiosLeft, screen::kBiosF1, screen::kBiosLeft, screen::kBiosF1, screen::kBiosRight,
        screen::kBiosRight, screen::kBiosRight, screen::kBiosF1, screen::kBiosEscape});
  Run();
  std::vector<int> contexts;
  for (const HelpCall& call : helpCalls) contexts.push_back(call.context);
  EXPECT_EQ(contexts, (std::vector<int>{21, 27, 24, 29, 21}));
}

TEST_F(MainMenuTest, F1OnTheBarAsksForTheBarsHelp) {
  Keys({screen::kBiosF1, Char('e'), Char('w')});
  Run();
  ASSERT_EQ(helpCalls.size(), 1u);
  EXPECT_EQ(helpCalls[0].context, 45);
  EXPECT_EQ(RowOf(helpCalls[0].video, 24, 17, 28), "Keine       ");
}

TEST_F(MainMenuTest, SoundEntryToggles) {
  Keys({Char('S'), Char('a'), screen::kBiosF1, screen::kBiosEscape});
  Run();
  EXPECT_FALSE(karto::Toolkit().soundOn);
  EXPECT_EQ(karto::Settings().configRecord.sound, 0);
  ASSERT_EQ(helpCalls.size(), 1u);
  EXPECT_EQ(RowOf(helpCalls[0].video, 5, 30, 44), "Ton einschalten");
  // The entry keeps its place as the remembered selection.
  EXPECT_EQ(helpCalls[0].video.Attr(30, 5), karto::Attr(karto::attrSelected));
}

TEST_F(MainMenuTest, PaletteChoiceRecoloursTheDesktop) {
  Keys({Char('S'), Char('F'), screen::kBiosF1, Char('2'), screen::kBiosEscape});
  Run();
  ASSERT_EQ(helpCalls.size(), 1u);
  EXPECT_EQ(helpCalls[0].context, 31);
  EXPECT_EQ(helpCalls[0].video.Attr(31, 8), 0x0F);  // "Palette 1" highlighted in palette 1
  EXPECT_EQ(karto::Settings().configRecord.paletteNumber, 2);
  EXPECT_EQ(karto::Attr(karto::attrDesktop), 0x47);
  for (int x = 1; x <= 80; ++x) {
    EXPECT_EQ(AttrAt(x, 2), 0x47);
    EXPECT_EQ(AttrAt(x, 12), 0x47);
  }
}

TEST_F(MainMenuTest, PaletteOnAMonochromeScreenStaysMono) {
  karto::Toolkit().colourScreen = false;
  Keys({Char('S'), Char('F'), Char('2'), screen::kBiosEscape});
  Run();
  EXPECT_EQ(karto::Settings().configRecord.paletteNumber, 4);
  EXPECT_EQ(karto::Attr(karto::attrNormal), 0x07);
}

TEST_F(MainMenuTest, EndeOpensOnWeiterAndEscGoesBack) {
  Keys({Char('E'), screen::kBiosEscape, Char('E'), screen::kBiosEnter, Char('D'), screen::kBiosF1,
        screen::kBiosEscape});
  Run();
  EXPECT_TRUE(karto::App().quitRequested);
  ASSERT_EQ(helpCalls.size(), 1u);  // Enter on "Weiter mit KARTO" led back to the bar
  EXPECT_EQ(helpCalls[0].context, 21);
}

TEST_F(MainMenuTest, DateiStaysOpenWhileNoCatalogueIsOpen) {
  // Extra, then ESC there leads back to Datei, which opens on Extra again.
  Keys({Char('D'), Char('E'), screen::kBiosF1, screen::kBiosEscape, screen::kBiosF1,
        screen::kBiosEscape});
  Run();
  ASSERT_EQ(helpCalls.size(), 2u);
  EXPECT_EQ(helpCalls[0].context, 22);
  EXPECT_EQ(RowOf(helpCalls[0].video, 7, 5, 16), "Dateimanager");
  EXPECT_EQ(helpCalls[1].context, 21);
  EXPECT_EQ(helpCalls[1].video.Attr(5, 5), karto::Attr(karto::attrSelected));
}

TEST_F(MainMenuTest, WithoutACatalogueTheDisketteAndListEntriesSayWhy) {
  const std::string_view none = "Keine Datei geöffnet!"_cp;
  const WhyNot cases[] = {
      {"Einlesen by its letter", {Char('I'), Char('E')}, 12, 3, none},
      {"Einlesen by Enter", {Char('I'), screen::kBiosEnter}, 12, 3, none},
      {"Dateien zeigen", {Char('I'), Char('Z')}, 12, 4, none},
      {"Dateiliste drucken", {Char('R'), Char('D')}, 22, 3, none},
  };
  for (const WhyNot& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (screen::BiosKey key : c.keys) keys_.push_back(key);
    keys_.push_back(screen::kBiosEscape);
    keys->shown.clear();
    Run();
    const auto told = ScreensSaying(c.reason);
    ASSERT_EQ(told.size(), 1u) << "once, and gone at the next key";
    EXPECT_EQ(RowOf(*told[0], 25).substr(0, 2 + c.reason.size()), "  " + std::string(c.reason));
    EXPECT_EQ(told[0]->Attr(3, 25), karto::Attr(karto::attrError));
    EXPECT_EQ(told[0]->Attr(c.highlightColumn, c.highlightRow), karto::Attr(karto::attrSelected));
    EXPECT_FALSE(karto::Catalogue().catalogueOpen);
  }
}

// With an empty catalogue open (C:\\KAT on a temporary drive).
class EmptyCatalogueMenuTest : public MainMenuTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(drive_.path().empty());
    ASSERT_EQ(dos::SetCurrentDrive(2), dos::kOk);
    karto::InitRecordEngine();
    ASSERT_GT(karto::InitPageCache(64), 0);
    MainMenuTest::SetUp();
    karto::Catalogue().diskDataName = "C:\\KAT.DSD";
    karto::Catalogue().fileDataName = "C:\\KAT.DFD";
    karto::OpenCatalogue(true, false);
    ASSERT_TRUE(karto::Catalogue().catalogueOpen);
  }
  void TearDown() override {
    karto::CloseAllRecordFiles();
    karto::ReleasePageCache();
    karto::ResetCatalogueState();
    MainMenuTest::TearDown();
  }
  karto::testing::TempDrive drive_{"main_menu", 2};
};

TEST_F(EmptyCatalogueMenuTest, OnlyReadInAndLabelsAreOffered) {
  Keys({Char('I'), screen::kBiosF1, screen::kBiosRight, screen::kBiosF1, screen::kBiosEscape});
  Run();
  ASSERT_EQ(helpCalls.size(), 2u);
  const screen::VideoMemory& diskette = helpCalls[0].video;
  // "Einlesen" highlighted, its hot key in the colour of a selectable entry.
  EXPECT_EQ(diskette.Attr(12, 3), karto::Attr(karto::attrSelected));
  EXPECT_EQ(diskette.Attr(11, 3), karto::Attr(karto::attrSelected) & 0xFE);
  EXPECT_EQ(diskette.Attr(19, 4), karto::Attr(karto::attrNormal));    // "z" of "Dateien zeigen"
  const screen::VideoMemory& drucken = helpCalls[1].video;
  EXPECT_EQ(drucken.Attr(22, 5), karto::Attr(karto::attrSelected));  // "Etikett beschriften"
  EXPECT_EQ(drucken.Attr(21, 5), karto::Attr(karto::attrSelected) & 0xFE);
  EXPECT_EQ(drucken.Attr(21, 3), karto::Attr(karto::attrNormal));    // "D" of "Dateiliste"
}

TEST_F(EmptyCatalogueMenuTest, EntriesOnDiskettesSayThatNoneIsReadIn) {
  const std::string_view reason = "Keine Disketten eingelesen!";
  Keys({Char('I'), Char('l'), screen::kBiosEscape, Char('R'), Char('t'), screen::kBiosEscape});
  keys->shown.clear();
  Run();
  const auto told = ScreensSaying(reason);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0]->Attr(12, 8), karto::Attr(karto::attrSelected));  // "Löschen"
  EXPECT_EQ(told[1]->Attr(22, 4), karto::Attr(karto::attrSelected));  // "Liste in Datei ausg."
  EXPECT_TRUE(ScreensSaying("Keine Datei geöffnet!"_cp).empty());
}

TEST_F(EmptyCatalogueMenuTest, DateiGoesBackToTheBarOnceACatalogueIsOpen) {
  // "Öffnen" cancelled in its dialog leaves the catalogue open: Datei returns to the
  // bar. Reached by an arrow key from Diskette, it opens once more from there.
  const screen::BiosKey oe = screen::MakeKey(0, 0x94);
  Keys({Char('D'), screen::kBiosF1, oe, screen::kBiosEscape, screen::kBiosF1,  // on the bar
        Char('I'), screen::kBiosLeft, screen::kBiosF1, oe, screen::kBiosEscape, screen::kBiosF1,
        screen::kBiosEscape});
  Run();
  std::vector<int> contexts;
  for (const HelpCall& call : helpCalls) contexts.push_back(call.context);
  EXPECT_EQ(contexts, (std::vector<int>{21, 45, 21, 21}));
  EXPECT_TRUE(karto::Catalogue().catalogueOpen);
}

// "Dateimanager" closes the catalogue while the file manager runs and opens the same
// one again afterwards, without asking for its name. F1 in the file manager looks.
bool catalogueOpenInFileManager = true;
void FileManagerProbe(uint8_t) { catalogueOpenInFileManager = karto::Catalogue().catalogueOpen; }

TEST_F(EmptyCatalogueMenuTest, FileManagerRunsWithTheCatalogueClosed) {
  catalogueOpenInFileManager = true;
  karto::Toolkit().helpProcedure = FileManagerProbe;
  keys->Push(screen::kBiosF1);
  keys->Push(screen::kBiosEscape);
  karto::CommandFileManager();
  EXPECT_EQ(keys->PendingKeys(), 0u);
  EXPECT_FALSE(catalogueOpenInFileManager);
  EXPECT_TRUE(karto::Catalogue().catalogueOpen);
  EXPECT_EQ(karto::Catalogue().diskDataName, "C:\\KAT.DSD");
  EXPECT_EQ(RowOf(screen::Video(), 1, 67, 80), std::string("     MENÜ     "_cp));
}

}  // namespace

namespace {

// The bar names the five pull-downs with their hot keys, and F1 for the help.
TEST_F(MainMenuTest, TheBarNamesThePullDownsAndTheirHotKeys) {
  EXPECT_EQ(Row(1), "  Datei  Diskette  Drucken  Sonstiges  Ende  F1-Hilfe" + std::string(27, ' '));
  for (int x : {3, 11, 21, 29, 40, 46, 47})
    EXPECT_EQ(AttrAt(x, 1), karto::Attr(karto::attrHotKey)) << x;
  for (int x : {1, 4, 45, 48, 80}) EXPECT_EQ(AttrAt(x, 1), karto::Attr(karto::attrNormal)) << x;
}

}  // namespace
