// The diskette picker and the text export file.
#include "screens/pick_diskette.h"
#include "screens/program_hooks.h"

#include "catalogue/catalogue_state.h"
#include "tests/catalogue/catalogue_fixture.h"
#include "ui/text.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::CatalogueTest;

class PickDisketteTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    CreateCatalogue("ARCHIV");
    // Added out of name order: the step from BETA to GAMMA then shows that browsing follows the
    // name, as ALPHA was entered next.
    for (const char* name : {"BETA", "ALPHA", "GAMMA"}) AddDisk(Disk(name));
    // Writes the name one row below the row it is given, so the browse test can find it beside the
    // picker at row 7.
    Hooks().diskCardPainter.writeValues = [](int column, int row, const DiskRecord& record) {
      WriteAt(column, row + 1, Attr(attrValue), PadRight(record.diskName, 11));
    };
  }
  void TearDown() override {
    // The hooks are reached through a free function, not held by the fixture, so the painter must
    // be taken out here.
    Hooks().diskCardPainter = {};
    CatalogueTest::TearDown();
  }
};

TEST_F(PickDisketteTest, BrowsesByNameFromTheCurrentDiskette) {
  Catalogue().currentDiskName = "BETA";
  // One picture is kept per wait for a key: waits[0] shows BETA before Down, waits[1] shows GAMMA
  // before Enter takes it.
  screen_->Keys({screen::kBiosDown, screen::kBiosEnter});
  std::string name;
  EXPECT_TRUE(PickDiskette(20, 10, name, true));
  EXPECT_EQ(name, "GAMMA");
  ASSERT_EQ(screen_->waits.size(), 2u);
  EXPECT_EQ(screen_->waits[0].Row(10).substr(19, 11), "BETA       ");
  EXPECT_EQ(screen_->waits[0].Row(7).substr(50, 4), "BETA") << "the card's values";
  EXPECT_EQ(screen_->waits[1].Row(10).substr(19, 11), "GAMMA      ");
  EXPECT_NE(screen_->waits[0].Row(25).find("[HOME][END]"), std::string::npos);
}

TEST_F(PickDisketteTest, HomeEndAndPassingAnEnd) {
  // End goes to GAMMA, Down runs past it and brings the message, the first Enter closes that, Down
  // starts again at ALPHA and the last Enter takes it.
  screen_->Keys({screen::kBiosEnd, screen::kBiosDown, screen::kBiosEnter, screen::kBiosDown, screen::kBiosEnter});
  std::string name;
  EXPECT_TRUE(PickDiskette(20, 10, name, true));
  EXPECT_TRUE(screen_->Showed("Keine weiteren Datensätze gefunden!"_cp)) << screen_->History();
  EXPECT_EQ(name, "ALPHA") << "after the end the next step starts at the first diskette";

  // Up from the first diskette brings the message too; Enter closes it, and Escape then leaves
  // with false and an emptied name.
  screen_->Keys({screen::kBiosHome, screen::kBiosUp, screen::kBiosEnter, screen::kBiosEscape});
  EXPECT_FALSE(PickDiskette(20, 10, name, false));
  EXPECT_EQ(name, "");
  EXPECT_EQ(screen_->KeysLeft(), 0u);
}

TEST_F(PickDisketteTest, EmptyCatalogueReportsAndReturns) {
  // SetUp has already filled a catalogue with three diskettes, so it is closed and its state reset
  // before the empty one is made.
  CloseCatalogue();
  ResetCatalogueState();
  CreateCatalogue("LEER");
  screen_->Key(screen::kBiosEnter);
  std::string name = "X";
  EXPECT_FALSE(PickDiskette(20, 10, name, true));
  EXPECT_TRUE(screen_->Showed("Keine weiteren Datensätze gefunden!"_cp)) << screen_->History();
}

TEST_F(CatalogueTest, TextExportCreatesAppendsOrEmpties) {
  const auto Export = [&](std::initializer_list<screen::BiosKey> answer) {
    screen_->Type("C:\\LISTE");
    screen_->Key(screen::kBiosEnter);
    screen_->Keys(answer);
    dos::Handle file = dos::kNoHandle;
    TextExportChoice choice;
    // A refused name skips the open through the short circuit. An opened file gets three bytes, so
    // its size afterwards tells what happened: 3 created or emptied, 6 appended.
    const bool opened = AskTextExport(choice) && OpenTextExportFile(choice, file) == dos::kOk;
    if (opened) {
      uint32_t written = 0;
      EXPECT_EQ(dos::Write(file, "abc", 3, written), dos::kOk);
      dos::Close(file);
    }
    return opened;
  };
  ASSERT_TRUE(Export({}));
  EXPECT_EQ(Catalogue().textExportName, "C:\\LISTE.TXT");
  ASSERT_TRUE(Export({screen::kBiosEnter}));  // Nein is preselected: append
  EXPECT_TRUE(screen_->Showed("LISTE überschreiben?"_cp, 13)) << screen_->History();
  EXPECT_EQ(HostBytes("LISTE.TXT").size(), 6u);
  ASSERT_TRUE(Export({screen::MakeKey(0, 'J')}));
  EXPECT_EQ(HostBytes("LISTE.TXT").size(), 3u);
  EXPECT_FALSE(Export({screen::kBiosEscape}));
  EXPECT_EQ(HostBytes("LISTE.TXT").size(), 3u);
}

}  // namespace
}  // namespace karto
