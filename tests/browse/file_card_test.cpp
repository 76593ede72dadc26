// The file card view: every file order on keys that make the order visible,
// type-ahead, the in-place edit form and the ends of the index.
#include "browse/file_card.h"

#include <vector>

#include "catalogue/day_number.h"
#include "tests/browse/browse_fixture.h"
#include "ui/text.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::BrowseTest;

// Packs a date as DOS does, into the upper 16 bits: years since 1980 from bit 9, the month from
// bit 5, the day below; the lower half, the time, stays 0 for midnight. 31.12.1999 gives (19 << 9)
// | (12 << 5) | 31 = 279Fh, so 279F0000h. The shift is done unsigned because from 2044 on the year
// reaches the top bit: 1.1.2044 gives 80210000h, which is negative as an int32_t.
int32_t Stamp(int year, int month, int day) {
  return static_cast<int32_t>(static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day)
                              << 16);
}

class FileCardTest : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    DiskRecord first = Disk("SPIELE");
    first.userField1 = "Müller & Söhne"_cp;
    first.serialNumber = static_cast<int32_t>(0x1A2BC3D4);
    first.readDate = ReadDateText(DayNumber(2000, 2, 29));
    AddDisk(first);
    AddDisk(Disk("TEXTE"));
    // The rows are added in an order that none of the tested sort orders gives, so a walk in mere
    // record order is noticed. Sizes and dates include the extremes: 0 and the largest int32_t,
    // 1980 as the first year, and two dates whose stamps are negative.
    struct FileRow {
      const char* disk;
      const char* name;
      const char* extension;
      int32_t size;
      int32_t stamp;
      const char* archive;
    } files[] = {
        {"TEXTE", "ZETA", "DOC", 5, Stamp(2000, 1, 1), ""},
        {"SPIELE", "ALPHA", "EXE", 2147483647, Stamp(1999, 12, 31), ""},
        {"SPIELE", "MEMBER", "TXT", 0, Stamp(2044, 1, 1), "PAKET.ZIP"},
        {"TEXTE", "BETA", "", 77, Stamp(1980, 1, 1), ""},
        {"SPIELE", "ANHANG", "BAT", 1000, Stamp(2050, 6, 1), "ARCHIV.ARJ"},
    };
    for (const FileRow& f : files) {
      FileRecord r = File(f.disk, f.name, f.extension, f.size);
      r.timeStamp = f.stamp;
      r.archiveName = f.archive;
      AddFile(r);
    }
  }

  // The wait is one of the card's own (not a menu's or a message's).
  bool OnCard(std::size_t wait) const {
    return screen_->waits[wait].Row(25).find("F4-Etikett") != std::string::npos;
  }

  // The file names the card shows, one per key wait, walking an order of `count`
  // entries with Down.
  std::vector<std::string> WalkOrder(char hotKey, std::size_t count) {
    // The tests of several orders run in one case, so the waits of the walk before must go. For
    // five entries four Downs follow the hot key: one wait for the menu, five on cards, and Escape
    // answers the last.
    screen_->waits.clear();
    screen_->Type(std::string(1, hotKey));
    for (std::size_t i = 1; i < count; ++i) screen_->Key(screen::kBiosDown);
    screen_->Key(screen::kBiosEscape);
    ShowFileCards(FileCardMode::kBrowse);
    std::vector<std::string> names;
    // The name field is eight columns, a dot and three for the extension. Trim takes off only the
    // blanks at its end, so BETA without an extension reads "BETA    ." with the inner blanks
    // kept.
    for (std::size_t w = 0; w < screen_->waits.size(); ++w)
      if (OnCard(w)) names.push_back(Trim(At(w, 20, 8, 12)));
    return names;
  }
};

TEST_F(FileCardTest, EveryFileOrderShowsItsKeysInOrder) {
  // What the rows pin down: under D the files of one diskette have equal keys and stand in record
  // order; an empty extension sorts first; sizes sort as numbers (77 before 1000); dates from 2044
  // on sort after 2000 despite their negative stamps; and the archive order holds just the two
  // files that have an archive name.
  const struct {
    char hotKey;
    const char* orderName;
    std::vector<std::string> names;
  } orders[] = {
      {'D', "Diskettenname", {"ALPHA   .EXE", "MEMBER  .TXT", "ANHANG  .BAT", "ZETA    .DOC", "BETA    ."}},
      {'N', "Dateiname", {"ALPHA   .EXE", "ANHANG  .BAT", "BETA    .", "MEMBER  .TXT", "ZETA    .DOC"}},
      {'E', "Dateiendung", {"BETA    .", "ANHANG  .BAT", "ZETA    .DOC", "ALPHA   .EXE", "MEMBER  .TXT"}},
      {'G', "Dateigröße", {"MEMBER  .TXT", "ZETA    .DOC", "BETA    .", "ANHANG  .BAT", "ALPHA   .EXE"}},
      {'Z', "Dateidatum", {"BETA    .", "ALPHA   .EXE", "ZETA    .DOC", "MEMBER  .TXT", "ANHANG  .BAT"}},
      {'A', "Archive", {"ANHANG  .BAT", "MEMBER  .TXT"}},
  };
  for (const auto& order : orders) {
    const std::vector<std::string> names = WalkOrder(order.hotKey, order.names.size());
    std::vector<std::string> expected;
    for (const std::string& name : order.names) expected.push_back(Trim(name));
    EXPECT_EQ(names, expected) << order.orderName;
    // The last wait is a card, whose row 22 names the order. The names in the table are UTF-8 and
    // the screen is CP437, so "Dateigröße" would not match unconverted.
    EXPECT_NE(screen_->waits.back().Row(22).find("Sortiert: " + cp437::FromUtf8(order.orderName)),
              std::string::npos)
        << order.orderName;
  }
}

TEST_F(FileCardTest, CardShowsFileAndDisketteValues) {
  screen_->Type("N");
  screen_->Key(screen::kBiosEscape);
  ShowFileCards(FileCardMode::kBrowse);
  ASSERT_EQ(screen_->waits.size(), 2u);  // the menu, then the card
  EXPECT_EQ(At(1, 20, 6, 11), "SPIELE     ");
  // The field is compared over 27 columns, which ends after the hours: 13 for the size, 3 blanks,
  // 8 for the date, then " 00".
  EXPECT_EQ(At(1, 37, 8, 27), "2.147.483.647   31.12.99 00:00"_cp.substr(0, 27));
  EXPECT_EQ(At(1, 71, 3, 8), "01.03.00") << "29.02.2000 as the stored day numbers give it";
  EXPECT_EQ(At(1, 20, 19, 9), "1A2B-C3D4");
  EXPECT_EQ(At(1, 20, 14, 14), std::string("Müller & Söhne"_cp));
  EXPECT_EQ(At(1, 2, 14, 17), PadLeft("Firma :", 17));
  // find counts from 0, while At counts columns from 1: the word begins in column 70.
  EXPECT_EQ(screen_->waits[1].Row(1).find("ANZEIGEN"), 69u);
  EXPECT_NE(screen_->waits[1].Row(25).find("F4-Etikett"), std::string::npos);
}

TEST_F(FileCardTest, EndsOfTheIndexKeepTheCard) {
  screen_->Type("D");
  // Each message takes a key of its own (the blank).
  screen_->Keys({screen::kBiosEnd, screen::kBiosDown, testing::kSpace, screen::kBiosPgDn, testing::kSpace,
                 screen::kBiosHome, screen::kBiosUp, testing::kSpace, screen::kBiosPgDn, screen::kBiosEscape});
  ShowFileCards(FileCardMode::kBrowse);
  EXPECT_TRUE(screen_->Showed("Keine weiteren Datensätze gefunden!"_cp)) << screen_->History();
  EXPECT_TRUE(screen_->Showed("Schlüssel nicht gefunden!"_cp)) << screen_->History();
  const auto Name = [&](std::size_t wait) { return Trim(At(wait, 20, 8, 12)); };
  const auto Disk = [&](std::size_t wait) { return Trim(At(wait, 20, 6, 11)); };
  std::vector<std::string> shown;
  for (std::size_t w = 1; w < screen_->waits.size(); ++w)
    if (OnCard(w)) shown.push_back(Disk(w) + " " + Name(w));
  // One entry for each wait on the card: the start, End, the returns from the two messages at the
  // end, Home, the return from the message at the start, and PgDn. That last step goes to the next
  // diskette name, past MEMBER and ANHANG, which share the key of ALPHA.
  const std::vector<std::string> expected = {
      "SPIELE ALPHA   .EXE", "TEXTE BETA    .", "TEXTE BETA    .", "TEXTE BETA    .",
      "SPIELE ALPHA   .EXE", "SPIELE ALPHA   .EXE", "TEXTE ZETA    .DOC"};
  // Down at the last entry and Up at the first give this message; PgDn without a further key gives
  // the other one.
  EXPECT_EQ(screen_->TimesShown("Keine weiteren Datensätze gefunden!"_cp), 2);
  EXPECT_EQ(shown, expected);
}

TEST_F(FileCardTest, TypeAheadFoldsLimitsAndNeverKeepsADeadPrefix) {
  for (const char* name : {"ABC", "ABD", "\x8ERGER", "12345678", "12346"}) {
    FileRecord r = File("TEXTE", name, "DAT");
    AddFile(r);
  }
  screen_->Type("N");
  screen_->Type("abq");
  screen_->Key(screen::kBiosBackspace);
  screen_->Key(screen::kBiosBackspace);
  screen_->Type("\x84");  // ä
  screen_->Key(screen::kBiosBackspace);
  screen_->Type("123456");
  screen_->Key(screen::kBiosEscape);
  ShowFileCards(FileCardMode::kBrowse);
  // The first step is the card before any typing, then one step per key. The q is dropped because
  // no name starts with ABQ, and emptying the buffer returns to the first entry. The typed 84h is
  // folded to the capital 8Eh. The sixth digit is refused by the limit of five characters, not for
  // want of a match, since 12345678 does start with 123456.
  const struct {
    const char* buffer;
    const char* name;
  } steps[] = {
      {"[]", "12345678"}, {"[A]", "ABC"}, {"[AB]", "ABC"}, {"[AB]", "ABC"}, {"[A]", "ABC"},
      {"[]", "12345678"}, {"[\x8E]", "\x8ERGER"}, {"[]", "12345678"}, {"[1]", "12345678"},
      {"[12]", "12345678"}, {"[123]", "12345678"}, {"[1234]", "12345678"},
      {"[12345]", "12345678"}, {"[12345]", "12345678"},
  };
  ASSERT_EQ(screen_->waits.size(), std::size(steps) + 1);
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    // Seven columns hold the two brackets and a full buffer of five.
    EXPECT_EQ(At(i + 1, 3, 22, 7), PadRight(steps[i].buffer, 7)) << i;
    EXPECT_EQ(Trim(At(i + 1, 20, 8, 8)), steps[i].name) << i;
  }
}

TEST_F(FileCardTest, TypeAheadThatFindsNothingKeepsTheCardAmongEqualKeys) {
  AddFile(File("SPIELE", "SAME", "DAT"));
  AddFile(File("TEXTE", "SAME", "DAT"));
  screen_->Type("N");
  screen_->Type("s");  // the first SAME.DAT, on SPIELE
  screen_->Key(screen::kBiosDown);  // the second, on TEXTE
  screen_->Type("q");  // "SQ" matches nothing: the card stays on the second
  screen_->Key(screen::kBiosDown);  // and the next one after it follows
  screen_->Key(screen::kBiosEscape);
  ShowFileCards(FileCardMode::kBrowse);
  std::vector<std::string> shown;
  for (std::size_t w = 1; w < screen_->waits.size(); ++w)
    if (OnCard(w)) shown.push_back(Trim(At(w, 20, 6, 11)) + " " + Trim(At(w, 20, 8, 12)));
  // A search that went back by key alone would land on the first SAME.DAT, and the last Down would
  // then show TEXTE SAME again instead of ZETA.
  const std::vector<std::string> expected = {"SPIELE ALPHA   .EXE", "SPIELE SAME    .DAT",
                                             "TEXTE SAME    .DAT", "TEXTE SAME    .DAT",
                                             "TEXTE ZETA    .DOC"};
  EXPECT_EQ(shown, expected) << screen_->History();
}

TEST_F(FileCardTest, NoTypeAheadUnderNumberOrders) {
  screen_->Type("G");
  screen_->Type("Z");
  screen_->Key(screen::kBiosEscape);
  ShowFileCards(FileCardMode::kBrowse);
  // The menu, the card, and the card again after the ignored letter.
  ASSERT_EQ(screen_->waits.size(), 3u);
  EXPECT_EQ(Trim(At(2, 20, 8, 12)), "MEMBER  .TXT");
  // FFh is what a window cell holds until something is written to it, so not even an empty pair of
  // brackets was drawn here.
  EXPECT_EQ(At(2, 3, 22, 1), "\xFF") << "no buffer under a number order";
}

TEST_F(FileCardTest, EditFormKeepsAFullDescriptionAndEscChangesNothing) {
  const std::string description(60, 'D');
  {
    int32_t number = 0;
    FindExactKey(Catalogue().FileTable, kFileNameIndex, number, "ALPHA.EXE");
    FileRecord file;
    ASSERT_TRUE(ReadFileRecord(number, file));
    // The last character differs from the rest, so a description cut by one or shifted would be
    // noticed.
    file.description = description.substr(0, 59) + "Z";
    DiskRecord disk;
    int32_t diskNumber = 0;
    FindExactKey(Catalogue().DiskTable, kDiskNameIndex, diskNumber, "SPIELE");
    ASSERT_TRUE(ReadDiskRecord(diskNumber, disk));
    ASSERT_TRUE(WriteDiskAndFile(diskNumber, disk, number, file));
  }
  // Reads both records anew from the tables by their keys. It returns them through references
  // because ASSERT_TRUE needs a function returning void; a failure there leaves only the lambda.
  const auto Stored = [&](FileRecord& file, DiskRecord& disk) {
    int32_t number = 0;
    FindExactKey(Catalogue().FileTable, kFileNameIndex, number, "ALPHA.EXE");
    ASSERT_TRUE(ReadFileRecord(number, file));
    FindExactKey(Catalogue().DiskTable, kDiskNameIndex, number, "SPIELE");
    ASSERT_TRUE(ReadDiskRecord(number, disk));
  };
  FileRecord before;
  DiskRecord diskBefore;
  Stored(before, diskBefore);

  // ESC after typing into two fields: nothing reaches the disk.
  screen_->Type("N");
  screen_->Key(screen::kBiosTab);
  screen_->Type("XYZ");
  screen_->Key(screen::kBiosDown);
  screen_->Type("QQQ");
  // The first Escape leaves the form, the second the card view.
  screen_->Keys({screen::kBiosEscape, screen::kBiosEscape});
  ShowFileCards(FileCardMode::kBrowse);
  FileRecord file;
  DiskRecord disk;
  Stored(file, disk);
  // Comparing the whole record images covers the fields that were not typed into as well.
  EXPECT_EQ(ToBytes(file), ToBytes(before));
  EXPECT_EQ(ToBytes(disk), ToBytes(diskBefore));

  // A user field changed, then F2: the 60-character description is kept whole.
  screen_->waits.clear();
  screen_->Type("N");
  // The second field already holds the firm set in SetUp, so Ctrl-Y empties it before "Neu" is
  // typed. PgDn then goes to the field stored as userField4.
  screen_->Keys({screen::kBiosTab, screen::kBiosDown, testing::kCtrlY});
  screen_->Type("Neu");
  screen_->Keys({screen::kBiosPgDn});
  screen_->Type("Fach 3");
  screen_->Keys({screen::FunctionKey(2), screen::kBiosEscape});
  ShowFileCards(FileCardMode::kBrowse);
  Stored(file, disk);
  EXPECT_EQ(file.description, before.description);
  EXPECT_EQ(disk.userField1, "Neu");
  EXPECT_EQ(disk.userField4, "Fach 3");
  EXPECT_EQ(Trim(At(screen_->waits.size() - 1, 20, 14, 25)), "Neu") << "the card is drawn anew";
  // Both records may have been rewritten, so the index entries are checked against the data too.
  ExpectIndexesMatchData();
  ExpectSoundCatalogue("KATALOG");
}

}  // namespace
}  // namespace karto
