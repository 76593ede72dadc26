// The diskette card view: its orders and the position counter, type-ahead with the
// recount, the ends, the user-field edit, the keys that reach printing and labels,
// and the card drawn inside the diskette picker.
#include "browse/disk_cards.h"

#include <string>
#include <vector>

#include "catalogue/day_number.h"
#include "screens/pick_diskette.h"
#include "screens/program_hooks.h"
#include "tests/browse/browse_fixture.h"
#include "ui/text.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::BrowseTest;

// Name and counter of the card at a wait of the view's own.
struct Shown {
  std::string name, counter;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out) { *out << shown.name << " " << shown.counter; }

// A cell of a window never written holds FFh, which shows as a blank as well.
std::string Blanked(std::string text) {
  for (char& c : text)
    if (c == '\xFF') c = ' ';
  return text;
}

class DiskCardTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    // Record numbers follow this order. Under the "Firma" order the keys of the
    // three SPIEL diskettes are equal (the field and four letters of the name),
    // so they stand in record-number order: SPIEL3, SPIEL1, SPIEL2.
    const struct {
      const char* name;
      const char* firma;
      char drive;
    } disks[] = {
        {"SPIEL3", "GRAFIK", 'B'}, {"ALPHA", "BORLAND", 'A'}, {"SPIEL1", "GRAFIK", 'A'},
        {"BRAVO", "ZYX", 'B'},     {"SPIEL2", "GRAFIK", 'A'}, {"FOXTROT", "ATARI", 'A'},
    };
    for (const auto& d : disks) {
      DiskRecord r = Disk(d.name);
      r.userField1 = d.firma;
      r.sourceDrive = d.drive;
      AddDisk(r);
    }
  }
  void TearDown() override {
    Hooks() = ProgramHooks{};
    BrowseTest::TearDown();
  }

  bool OnCard(std::size_t wait) const {
    return screen_->waits[wait].Row(25).find("F2-Inhaltsliste") != std::string::npos;
  }
  std::vector<Shown> Run(std::string_view orderKeys, std::vector<screen::BiosKey> keys) {
    screen_->waits.clear();
    screen_->Type(orderKeys);
    for (screen::BiosKey key : keys) screen_->Key(key);
    screen_->Key(screen::kBiosEscape);
    ShowDiskCards();
    EXPECT_EQ(screen_->KeysLeft(), 0u);
    EXPECT_EQ(OpenWindowCount(), 0);
    std::vector<Shown> shown;
    for (std::size_t w = 0; w < screen_->waits.size(); ++w)
      if (OnCard(w)) shown.push_back({Trim(At(w, 35, 7, 11)), karto::Trim(At(w, 40, 5, 20))});
    return shown;
  }
  static screen::BiosKey Letter(char c) { return screen::MakeKey(0, static_cast<uint8_t>(c)); }
};

TEST_F(DiskCardTest, TheCounterFollowsEveryMoveAndStaysAtTheEnds) {
  using screen::kBiosDown, screen::kBiosUp, screen::kBiosHome, screen::kBiosEnd, screen::kBiosPgDn,
      screen::kBiosPgUp;
  const struct {
    const char* order;
    std::vector<screen::BiosKey> keys;
    std::vector<Shown> shown;
  } cases[] = {
      {"D",
       {kBiosDown, kBiosPgDn, kBiosEnd, kBiosUp, kBiosHome},
       {{"ALPHA", "1/6"}, {"BRAVO", "2/6"}, {"FOXTROT", "3/6"}, {"SPIEL3", "6/6"}, {"SPIEL2", "5/6"},
        {"ALPHA", "1/6"}}},
      // Under "Firma": ATARI, BORLAND, the three GRAFIK, then ZYX.
      {"F1",
       {kBiosDown, kBiosDown, kBiosDown, kBiosDown, kBiosPgUp, kBiosEnd},
       {{"FOXTROT", "1/6"}, {"ALPHA", "2/6"}, {"SPIEL3", "3/6"}, {"SPIEL1", "4/6"}, {"SPIEL2", "5/6"},
        {"SPIEL1", "4/6"}, {"BRAVO", "6/6"}}},
      // Source drive: not a text order.
      {"Q", {kBiosEnd, kBiosHome}, {{"ALPHA", "1/6"}, {"SPIEL3", "6/6"}, {"ALPHA", "1/6"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.order, c.keys), c.shown) << c.order;
  }
}

TEST_F(DiskCardTest, TheEndsSayDateiendeAndDateianfangAndKeepTheCard) {
  screen_->waits.clear();
  screen_->Type("D");
  screen_->Keys({screen::kBiosUp, testing::kSpace, screen::kBiosEnd, screen::kBiosDown, testing::kSpace,
                 screen::kBiosPgDn, testing::kSpace, screen::kBiosEscape});
  ShowDiskCards();
  EXPECT_EQ(screen_->TimesShown("Dateianfang!"), 1) << screen_->History();
  EXPECT_EQ(screen_->TimesShown("Dateiende!"), 2) << screen_->History();
  const std::size_t last = screen_->waits.size() - 1;
  EXPECT_EQ(Trim(At(last, 35, 7, 11)), "SPIEL3");
  EXPECT_EQ(karto::Trim(At(last, 40, 5, 20)), "6/6");
}

TEST_F(DiskCardTest, TypeAheadRecountsTheTruePosition) {
  const struct {
    const char* order;
    std::vector<screen::BiosKey> keys;
    Shown last;
    std::string buffer;  // as the frame shows it, "" where the order has none
  } cases[] = {
      {"D", {Letter('f')}, {"FOXTROT", "3/6"}, "[F]\xC4\xC4\xC4\xC4"},
      {"D", {screen::kBiosEnd, Letter('b')}, {"BRAVO", "2/6"}, "[B]\xC4\xC4\xC4\xC4"},
      {"D", {Letter('s'), Letter('x')}, {"SPIEL1", "4/6"}, "[S]\xC4\xC4\xC4\xC4"},  // no SX
      {"D", {Letter('s'), screen::kBiosBackspace}, {"ALPHA", "1/6"}, "[]\xC4\xC4\xC4\xC4\xC4"},
      // Among the equal keys of GRAFIK the first, counted from the start.
      {"F1", {screen::kBiosEnd, Letter('g')}, {"SPIEL3", "3/6"}, "[G]\xC4\xC4\xC4\xC4"},
      {"F1", {Letter('g'), Letter('r'), screen::kBiosDown, Letter('z')}, {"BRAVO", "6/6"},
       "[Z]\xC4\xC4\xC4\xC4"},
      // A letter that finds nothing keeps the card's own entry among the equal keys:
      // the next step goes on from it.
      {"F1", {screen::kBiosDown, screen::kBiosDown, screen::kBiosDown, Letter('q'), screen::kBiosDown},
       {"SPIEL2", "5/6"}, "[]\xC4\xC4\xC4\xC4\xC4"},
      // Capacity is not a text order: the letter does nothing.
      {"K", {screen::kBiosDown, Letter('e')}, {"BRAVO", "2/6"}, ""},
  };
  for (const auto& c : cases) {
    const std::vector<Shown> shown = Run(c.order, c.keys);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), c.last) << c.order << " " << ::testing::PrintToString(shown);
    const std::size_t last = screen_->waits.size() - 1;
    if (c.buffer.empty())
      EXPECT_EQ(At(last, 20, 21, 7).find('['), std::string::npos);
    else
      EXPECT_EQ(At(last, 20, 21, 7), c.buffer) << c.order;
    EXPECT_EQ(Catalogue().currentDiskName, c.last.name);
  }
}

TEST_F(DiskCardTest, TheCardShowsEveryValueInItsPlace) {
  DiskRecord r = Disk("WERKZEUG", 1457664);
  r.freeBytes = 512;
  r.fileCount = 1234;
  r.serialNumber = static_cast<int32_t>(0x0A1B2C3D);
  r.readDate = ReadDateText(DayNumber(1994, 3, 7));
  r.userField1 = "Borland";
  r.userField2 = "Turbo Pascal";
  r.userField3 = "Disk 1/3";
  r.userField4 = "Box 7";
  AddDisk(r);
  screen_->waits.clear();
  screen_->Type("D");
  screen_->Keys({screen::kBiosEnd, screen::kBiosEscape});
  ShowDiskCards();
  const std::size_t w = screen_->waits.size() - 1;
  ASSERT_EQ(Trim(At(w, 35, 7, 11)), "WERKZEUG");
  const struct {
    int row;
    std::string text;
  } rows[] = {
      {5, " Diskette:"},
      {7, "  Name (Label): WERKZEUG   "},
      {8, "  Seriennummer: 0A1B-2C3D"},
      {9, " Von Laufwerk : A"},
      {10, " Einlesedatum : 07.03.94"},
      {12, "          Box : Box 7"},
      {13, "        Firma : Borland"},
      {14, "      Produkt : Turbo Pascal"},
      {15, "     Diskette : Disk 1/3"},
      {17, std::string("    Kapazität : 1.457.664 Bytes"_cp)},
      {18, "   Davon frei :       512 Bytes"},
      {19, "      Dateien :     1.234      "},
  };
  for (const auto& r : rows) EXPECT_EQ(Blanked(At(w, 19, r.row, static_cast<int>(r.text.size()))), r.text) << r.row;
  EXPECT_EQ(karto::Trim(At(w, 40, 5, 20)), "7/7");
  EXPECT_NE(At(w, 34, 21, 27).find("Sortiert: Diskettenname"), std::string::npos);

  // A diskette without serial number shows blanks, not 0000-0000.
  screen_->waits.clear();
  screen_->Type("D");
  screen_->Key(screen::kBiosEscape);
  ShowDiskCards();
  EXPECT_EQ(At(0, 35, 8, 9), std::string(9, ' '));
}

TEST_F(DiskCardTest, TabEditsTheFourUserFieldsOnDiskOrNotAtAll) {
  const auto edit = [&](screen::BiosKey last) {
    screen_->waits.clear();
    screen_->Type("D");
    // userField4 first, then (Down) userField1, then (PgDn) the last, userField3.
    screen_->Key(screen::kBiosTab);
    screen_->Type("Kiste");
    screen_->Keys({screen::kBiosDown, testing::kCtrlY});
    screen_->Type("Microsoft");
    screen_->Keys({screen::kBiosPgDn});
    screen_->Type("Teil 2");
    screen_->Keys({last, screen::kBiosEscape});
    ShowDiskCards();
    int32_t number = 0;
    FindExactKey(Catalogue().DiskTable, kDiskNameIndex, number, "ALPHA");
    DiskRecord record;
    EXPECT_TRUE(ReadDiskRecord(number, record));
    return record;
  };
  DiskRecord kept = edit(screen::kBiosEscape);
  EXPECT_EQ(kept.userField1, "BORLAND");
  EXPECT_EQ(kept.userField4, "");
  EXPECT_EQ(kept.userField3, "");

  DiskRecord written = edit(screen::FunctionKey(2));
  EXPECT_EQ(written.userField4, "Kiste");
  EXPECT_EQ(written.userField1, "Microsoft");
  EXPECT_EQ(written.userField2, "");
  EXPECT_EQ(written.userField3, "Teil 2");
  // The card shows what was written, with the view's key line back.
  const std::size_t w = screen_->waits.size() - 1;
  EXPECT_TRUE(OnCard(w));
  EXPECT_EQ(Trim(At(w, 35, 12, 25)), "Kiste");
  EXPECT_EQ(Trim(At(w, 35, 13, 25)), "Microsoft");
  EXPECT_EQ(Trim(At(w, 35, 15, 25)), "Teil 2");
  ExpectSoundCatalogue("KATALOG");
}

uint16_t FailEveryWrite(dos::Operation operation, dos::Handle) {
  return operation == dos::Operation::kWrite ? dos::kWriteFault : 0;
}

TEST_F(DiskCardTest, AFailedWriteOfTheUserFieldsIsShownAndClosesTheView) {
  screen_->waits.clear();
  screen_->Type("D");
  screen_->Key(screen::kBiosTab);
  screen_->Type("Kiste");
  screen_->Keys({screen::FunctionKey(2), testing::kSpace});
  dos::SetFaultInjector(FailEveryWrite);
  ShowDiskCards();
  dos::SetFaultInjector(nullptr);
  // The key after the message is the last one read: the view has closed.
  EXPECT_EQ(screen_->KeysLeft(), 0u);
  EXPECT_EQ(screen_->waits.back().row25Attr, Attr(attrError)) << screen_->History();
  EXPECT_EQ(OpenWindowCount(), 0);
  int32_t number = 0;
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, number, "ALPHA");
  DiskRecord record;
  ASSERT_TRUE(ReadDiskRecord(number, record));
  EXPECT_EQ(record.userField4, "");
}

TEST_F(DiskCardTest, F3AndF4ReachPrintingAndTheLabelOfTheCardsDiskette) {
  std::vector<std::string> calls;
  // The card's diskette is current again after the label editor.
  Hooks().printFileList = [&](ListTarget target, const std::string& diskName) {
    calls.push_back(std::string(target == ListTarget::kPrinter ? "print " : "export ") + diskName + " (current " +
                    Catalogue().currentDiskName + ")");
  };
  Hooks().editLabelForDisk = [&](const std::string& name, bool ask, int, int) {
    calls.push_back("label " + name + (ask ? " ask" : ""));
    Catalogue().currentDiskName = "ANDERE";  // the label editor reads other diskettes
  };
  screen_->waits.clear();
  screen_->Type("D");
  screen_->Keys({screen::kBiosDown, screen::FunctionKey(4), screen::FunctionKey(3),
                 Letter('t'), screen::kBiosDown, screen::FunctionKey(3), screen::kBiosEscape,
                 screen::FunctionKey(3), Letter('d'), screen::kBiosEscape});
  ShowDiskCards();
  EXPECT_EQ(calls, (std::vector<std::string>{"label BRAVO", "export BRAVO (current BRAVO)",
                                              "print FOXTROT (current FOXTROT)"}));
  EXPECT_TRUE(OnCard(screen_->waits.size() - 1));
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(DiskCardTest, ThePickerShowsTheCardWithItsValues) {
  Hooks().diskCardPainter = {DrawDiskCard, WriteDiskCardValues};
  screen_->waits.clear();
  screen_->Keys({screen::kBiosDown, screen::kBiosEnter});
  std::string name;
  ASSERT_TRUE(PickDiskette(2, 3, name, false));
  EXPECT_EQ(name, "BRAVO");
  ASSERT_EQ(screen_->waits.size(), 2u);
  EXPECT_EQ(At(0, 35, 5, 10), " Diskette:");
  EXPECT_EQ(Blanked(At(0, 36, 7, 26)), " Name (Label): ALPHA      ");
  EXPECT_EQ(Blanked(At(1, 36, 7, 26)), " Name (Label): BRAVO      ");
  EXPECT_EQ(At(1, 51, 13, 3), "ZYX");
  EXPECT_EQ(Blanked(At(1, 36, 17, 30)), std::string("   Kapazität : 1.457.664 Bytes"_cp));
}

}  // namespace
}  // namespace karto
