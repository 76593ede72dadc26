// The diskette orders of the working index, an order that finds nothing, and the
// field-name dialog.
#include "browse/field_names.h"
#include "browse/sort_orders.h"

#include "catalogue/day_number.h"
#include "catalogue/key_text.h"
#include "tests/browse/browse_fixture.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::BrowseTest;

// Three diskettes whose insertion order (ZULETZT, MITTE, ANFANG) and name order both differ from
// every order expected below, so a sort that leaves the index alone or falls back to names cannot
// pass.
class SortDisksTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    struct DisketteRow {
      const char* name;
      int32_t capacity;
      int year;
      char drive;
      const char* field1;
      const char* field4;
    } disks[] = {
        {"ZULETZT", 0, 2044, 'A', "Äpfel", ""},
        {"MITTE", 2147483647, 1999, 'B', "apfel", "ABCD"},
        {"ANFANG", 368640, 2000, 'A', "Zebra", "ABC"},
    };
    // The capacities span 0 to the largest int32_t; compared as plain digits, 2147483647 would
    // come before 368640. Likewise 1999 would come last if only the final two digits of the years
    // counted.
    for (const DisketteRow& d : disks) {
      DiskRecord r = Disk(d.name, d.capacity);
      r.readDate = ReadDateText(DayNumber(d.year, 3, 1));
      r.sourceDrive = d.drive;
      r.userField1 = cp437::FromUtf8(d.field1);
      r.userField4 = d.field4;
      AddDisk(r);
    }
  }
  // Follows the record numbers of the working index in key order and reads each name from its
  // record, so a right key pointing at a wrong record shows up too.
  std::vector<std::string> Walk() {
    std::vector<std::string> names;
    for (const auto& [key, number] : Entries(Catalogue().DiskTable, kDiskSortIndex)) {
      DiskRecord r;
      EXPECT_TRUE(ReadDiskRecord(number, r));
      names.push_back(r.diskName);
    }
    return names;
  }
};

TEST_F(SortDisksTest, EveryDisketteOrder) {
  const struct {
    int criterion;
    std::vector<std::string> names;
  } orders[] = {
      {kDiskByUserField4, {"ZULETZT", "ANFANG", "MITTE"}},   // "" < "ABC" < "ABCD"
      {kDiskByUserField1, {"MITTE", "ANFANG", "ZULETZT"}},   // APFEL < ZEBRA < ÄPFEL
      {kDiskByCapacity, {"ZULETZT", "ANFANG", "MITTE"}},
      {kDiskByReadDate, {"MITTE", "ANFANG", "ZULETZT"}},
      {kDiskBySourceDrive, {"ANFANG", "ZULETZT", "MITTE"}},
  };
  // Each pass sorts into the same index, so entries left from the previous order would make the
  // walk longer than three names. Drive A occurs twice: ANFANG is expected before ZULETZT although
  // it was added later.
  for (const auto& order : orders) {
    EXPECT_TRUE(SortDisks(order.criterion)) << order.criterion;
    EXPECT_EQ(Browsing().diskSortCriterion, order.criterion);
    EXPECT_EQ(Walk(), order.names) << order.criterion;
  }
  EXPECT_EQ(screen_->waits.size(), 0u) << "nothing to wait for: " << screen_->History();
}

TEST_F(BrowseTest, ArchiveOrderWithoutMembersFindsNothing) {
  AddDisk(Disk("D"));
  AddFile(File("D", "PLAIN", "TXT"));
  // Answers the wait of the "Nichts gefunden ..." message; the key has to be queued before the
  // sort runs.
  screen_->Key(testing::kSpace);
  EXPECT_FALSE(SortFiles(kFileByArchive));
  EXPECT_TRUE(screen_->Showed("Nichts gefunden ..."));
  // A sort replaces a search result entirely.
  InsertKey(Catalogue().FileTable, kFileSelectIndex, 1, "PLAIN.TXT");
  EXPECT_TRUE(SortFiles(kFileBySize));
  EXPECT_EQ(Entries(Catalogue().FileTable, kFileSelectIndex).size(), 1u);
  // The one key left is the file's size, 100, in its sortable form, which shows that the name key
  // inserted by hand is gone.
  EXPECT_EQ(Entries(Catalogue().FileTable, kFileSelectIndex)[0].first, OrderedNumberKey(100));
}

TEST_F(BrowseTest, FieldNamesChangeOnF2AndKeepEmptyOnes) {
  screen_->Keys({testing::kCtrlY});
  screen_->Type("Hersteller");
  // Empties the second caption, then PgDn jumps to the fourth, passing the third untouched.
  screen_->Keys({screen::kBiosDown, testing::kCtrlY, screen::kBiosPgDn, testing::kCtrlY});
  screen_->Type("Karton");
  screen_->Key(screen::FunctionKey(2));
  EditFieldNames();
  EXPECT_EQ(Settings().configRecord.FieldNames[0], "Hersteller");
  EXPECT_EQ(Settings().configRecord.FieldNames[1], "Produkt") << "an empty caption keeps the old one";
  EXPECT_EQ(Settings().configRecord.FieldNames[2], "Diskette");
  EXPECT_EQ(Settings().configRecord.FieldNames[3], "Karton");
  // The first wait comes before any key is handled, so it still shows the old captions.
  const auto& first = screen_->waits.front();
  EXPECT_EQ(first.Row(15).substr(40, 11), "Box        ") << "caption 4 stands apart on row 15";
  EXPECT_NE(first.Row(9).find("Feldbezeichner ändern:"_cp), std::string::npos);

  screen_->Type("X");
  screen_->Key(screen::kBiosEscape);
  EditFieldNames();
  EXPECT_EQ(Settings().configRecord.FieldNames[0], "Hersteller") << "ESC changes nothing";
}

}  // namespace
}  // namespace karto
