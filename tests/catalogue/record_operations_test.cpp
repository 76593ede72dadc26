// Record operations keep the permanent indexes in step with the data.
#include "catalogue/record_operations.h"

#include "catalogue/catalogue_state.h"
#include "catalogue/day_number.h"
#include "catalogue/tables.h"
#include "screens/working_index.h"
#include "tests/catalogue/catalogue_fixture.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::CatalogueTest;

// Gives each test a new catalogue ARCHIV and checks at the end that it is still sound, so a test
// that passes its own expectations still fails if it leaves the tables or indexes damaged.
class RecordOperations : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    CreateCatalogue("ARCHIV");
  }
  void TearDown() override {
    // Runs before the base TearDown, while the catalogue of the test still exists.
    ExpectSoundCatalogue("ARCHIV");
    CatalogueTest::TearDown();
  }
};

TEST_F(RecordOperations, DiskNamesAreUnique) {
  const int32_t first = AddDisk(Disk("SPIELE"));
  // The key is queued before the call because the duplicate message waits for one.
  screen_->Key(screen::kBiosEnter);
  int32_t second = 0;
  EXPECT_FALSE(AddDiskRecord(Disk("SPIELE"), second));
  EXPECT_EQ(dbError, kDuplicateKey);
  EXPECT_TRUE(screen_->Showed("Schlüssel existiert bereits!"_cp)) << screen_->History();
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), 1);
  // The one entry still points to the first record, so the refused add neither replaced it nor
  // left a second entry.
  EXPECT_EQ(Entries(Catalogue().DiskTable, kDiskNameIndex),
            (std::vector<std::pair<std::string, int32_t>>{{"SPIELE", first}}));
  ExpectIndexesMatchData();
}

TEST_F(RecordOperations, FileRecordsGetBothPermanentKeys) {
  AddDisk(Disk("D1"));
  const int32_t a = AddFile(File("D1", "README", "TXT"));
  const int32_t b = AddFile(File("D1", "MAKEFILE", ""));
  // Entries come in key order, not in order of adding: MAKEFILE was added last but stands first.
  // The key joins name and extension with a dot, and an empty extension adds no dot.
  EXPECT_EQ(Entries(Catalogue().FileTable, kFileNameIndex),
            (std::vector<std::pair<std::string, int32_t>>{{"MAKEFILE", b}, {"README.TXT", a}}));
  // Adding a record fills only the permanent indexes; the select index stays empty until
  // FillWorkingIndex builds it.
  EXPECT_EQ(IndexEntryCount(Catalogue().FileTable, kFileSelectIndex), 0);
  ExpectIndexesMatchData();

  EXPECT_TRUE(DeleteFileRecord(File("D1", "README", "TXT"), a));
  EXPECT_EQ(RecordsInUse(Catalogue().FileTable), 1);
  ExpectIndexesMatchData();
  EXPECT_TRUE(screen_->waits.empty()) << screen_->History();
}

TEST_F(RecordOperations, DeletingAKeyThatIsNotThereChangesNothing) {
  AddDisk(Disk("D1"));
  const int32_t a = AddFile(File("D1", "README", "TXT"));
  screen_->Key(screen::kBiosEnter);
  FileRecord wrong = File("D1", "OTHER", "TXT");  // its name key is not stored
  // The keys to remove come from the record passed in, not from the stored one. D1 is found for
  // record a, OTHER.TXT is not, so the call fails halfway and has to put the first key back.
  EXPECT_FALSE(DeleteFileRecord(wrong, a));
  EXPECT_TRUE(screen_->Showed("Schlüssel nicht gefunden!"_cp)) << screen_->History();
  // The diskette key removed before the failure is back.
  EXPECT_EQ(RecordsInUse(Catalogue().FileTable), 1);
  ExpectIndexesMatchData();
}

TEST_F(RecordOperations, DeleteDiskRecordRemovesKeyAndRecord) {
  const int32_t n = AddDisk(Disk("ALT"));
  AddDisk(Disk("NEU"));
  EXPECT_TRUE(DeleteDiskRecord("ALT", n));
  EXPECT_EQ(RecordsInUse(Catalogue().DiskTable), 1);
  ExpectIndexesMatchData();
  // The freed slot is reused and the name can be stored again.
  EXPECT_EQ(AddDisk(Disk("ALT")), n);
}

TEST_F(RecordOperations, WriteDiskAndFileRewritesInPlace) {
  DiskRecord disk = Disk("D1");
  const int32_t d = AddDisk(disk);
  FileRecord file = File("D1", "A", "B");
  const int32_t f = AddFile(file);
  // Neither changed field is part of a permanent key, so rewriting the records in place leaves the
  // indexes valid.
  disk.userField2 = "Neu";
  file.description = "Beschreibung";
  EXPECT_TRUE(WriteDiskAndFile(d, disk, f, file));
  DiskRecord disk2;
  FileRecord file2;
  ASSERT_TRUE(ReadDiskRecord(d, disk2));
  ASSERT_TRUE(ReadFileRecord(f, file2));
  EXPECT_EQ(disk2.userField2, "Neu");
  EXPECT_EQ(file2.description, "Beschreibung");
  ExpectIndexesMatchData();
}

TEST_F(RecordOperations, SteppingFollowsTheDiskette) {
  const int32_t d1 = AddDisk(Disk("D1"));
  const int32_t d2 = AddDisk(Disk("D2"));
  AddFile(File("D1", "A", "TXT"));
  AddFile(File("D1", "B", "TXT"));
  const int32_t c = AddFile(File("D2", "C", "TXT"));

  // With no current diskette, the first step onto D1 has to count as a change, which makes the
  // step read the disk record too.
  Catalogue().currentDiskName.clear();
  RewindIndex(Catalogue().FileTable, kFileDiskNameIndex);
  std::string key;
  int32_t fileNumber = 0, diskNumber = 0;
  FileRecord file;
  DiskRecord disk;
  bool changed = false;
  // The second argument steps forward; the third, false here, moves by a single entry instead of a
  // whole diskette group.
  ASSERT_TRUE(StepFileEntry(kFileDiskNameIndex, true, false, key, fileNumber, file, diskNumber,
                            disk, changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(diskNumber, d1);
  EXPECT_EQ(Catalogue().currentDiskName, "D1");
  ASSERT_TRUE(StepFileEntry(kFileDiskNameIndex, true, false, key, fileNumber, file, diskNumber,
                            disk, changed));
  EXPECT_FALSE(changed) << "same diskette";
  EXPECT_EQ(file.fileName, "B");

  // PgUp from here, then PgDn twice: whole groups.
  RewindIndex(Catalogue().FileTable, kFileDiskNameIndex);
  // Back on the first D1 entry, with B still ahead in the same group, so that the next step can
  // show that it skips B.
  ASSERT_TRUE(StepFileEntry(kFileDiskNameIndex, true, false, key, fileNumber, file, diskNumber,
                            disk, changed));
  // A group step goes from D1/A past D1/B straight to D2/C; a single step would have given B.
  ASSERT_TRUE(StepFileEntry(kFileDiskNameIndex, true, true, key, fileNumber, file, diskNumber,
                            disk, changed));
  EXPECT_EQ(fileNumber, c);
  EXPECT_TRUE(changed);
  EXPECT_EQ(diskNumber, d2);
  EXPECT_EQ(disk.diskName, "D2");

  screen_->Key(screen::kBiosEnter);
  // D2 is the last group, so there is nothing to move to. The failed step reports this and leaves
  // D2 as the current diskette.
  EXPECT_FALSE(StepFileEntry(kFileDiskNameIndex, true, true, key, fileNumber, file, diskNumber,
                             disk, changed));
  EXPECT_TRUE(screen_->Showed("Schlüssel nicht gefunden!"_cp)) << screen_->History();
  EXPECT_EQ(Catalogue().currentDiskName, "D2");
}

TEST_F(RecordOperations, StepDiskEntryAndBounds) {
  // B is added before A, so the steps below can only give A first if they follow the name index
  // and not the record numbers.
  AddDisk(Disk("B"));
  const int32_t a = AddDisk(Disk("A"));
  std::string key;
  int32_t n = 0;
  DiskRecord disk;
  RewindIndex(Catalogue().DiskTable, kDiskNameIndex);
  ASSERT_TRUE(StepDiskEntry(kDiskNameIndex, true, key, n, disk));
  EXPECT_EQ(n, a);
  EXPECT_EQ(Catalogue().currentDiskName, "A");
  ASSERT_TRUE(StepDiskEntry(kDiskNameIndex, true, key, n, disk));
  EXPECT_EQ(Catalogue().currentDiskName, "B");
  screen_->Key(screen::kBiosEnter);
  // Two disks have been stepped through, so the third step runs off the end.
  EXPECT_FALSE(StepDiskEntry(kDiskNameIndex, true, key, n, disk));
  EXPECT_TRUE(screen_->Showed("Keine weiteren Datensätze gefunden!"_cp)) << screen_->History();

  AddDisk(Disk("D"));
  // Names are added in falling order: BB has the highest record number but the lowest key. The
  // bounds must therefore be b and z, taken from the index and not from the record numbers.
  const int32_t z = AddFile(File("D", "ZZ", ""));
  const int32_t m = AddFile(File("D", "MM", ""));
  const int32_t b = AddFile(File("D", "BB", ""));
  int32_t first = 0, last = 0;
  ASSERT_TRUE(FileIndexBounds(kFileNameIndex, key, first, last));
  EXPECT_EQ(first, b);
  EXPECT_EQ(last, z);
  EXPECT_NE(m, first);
}

// A file table whose name index is too short for the names: the second key insertion
// fails after the first succeeded.
TEST_F(CatalogueTest, FailedKeyInsertionLeavesNoHalfAddedFileRecord) {
  // This test uses the base fixture, so it creates the catalogue itself and checks its soundness
  // at the end.
  CreateCatalogue("ARCHIV");
  // The table is closed first because it is created again below under the same data name, with a
  // different layout.
  CloseRecordFile(Catalogue().FileTable);
  // A copy, so that shortening the key does not touch the layout other tables are created from.
  TableLayout shortNames = *LayoutOf(kFileTableKind);
  // Index numbers start at 1 and the keys array at 0, hence the minus one. With a length of 4, AB
  // fits and LONGNAME.TXT, 12 characters, does not.
  shortNames.keys[kFileNameIndex - 1].keyLength = 4;
  CreateTableFile(Catalogue().FileTable, Catalogue().fileDataName, shortNames);
  ASSERT_TRUE(dbOk);
  AddDisk(Disk("D1"));
  const int32_t kept = AddFile(File("D1", "AB", ""));

  int32_t number = 0;
  EXPECT_FALSE(AddFileRecord(File("D1", "LONGNAME", "TXT"), number));
  EXPECT_EQ(dbError, kKeyTooLong) << "the failure's code stays for the caller";
  EXPECT_TRUE(screen_->waits.empty()) << "no message: " << screen_->History();
  EXPECT_EQ(RecordsInUse(Catalogue().FileTable), 1);
  // Many files may share a diskette key, so a leftover from the failed add would show up here as a
  // second D1 entry.
  EXPECT_EQ(Entries(Catalogue().FileTable, kFileDiskNameIndex),
            (std::vector<std::pair<std::string, int32_t>>{{"D1", kept}}));
  EXPECT_EQ(Entries(Catalogue().FileTable, kFileNameIndex),
            (std::vector<std::pair<std::string, int32_t>>{{"AB", kept}}));
  ExpectSoundCatalogue("ARCHIV");
}

class WorkingIndex : public RecordOperations {};

TEST_F(WorkingIndex, ReadDateOrderCrossesYearsAndFreedRecordsAreSkipped) {
  DiskRecord late = Disk("ALPHA"), early = Disk("BETA"), sameDay = Disk("AAA"), gone = Disk("X");
  // The two dates are one day apart across a year end. An order that compared month or day before
  // the year would put January 1994 ahead of December 1993.
  late.readDate = ReadDateText(DayNumber(1994, 1, 1));
  early.readDate = ReadDateText(DayNumber(1993, 12, 31));
  sameDay.readDate = late.readDate;
  // The earliest date of all: if the fill did not skip the freed record, it would come first in
  // the index.
  gone.readDate = ReadDateText(DayNumber(1990, 1, 1));
  const int32_t nLate = AddDisk(late), nEarly = AddDisk(early), nSame = AddDisk(sameDay);
  const int32_t nGone = AddDisk(gone);
  ASSERT_TRUE(DeleteDiskRecord("X", nGone));

  ASSERT_TRUE(FillWorkingIndex(kDiskTableKind, kDiskByReadDate));
  const auto entries = Entries(Catalogue().DiskTable, kDiskSortIndex);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].second, nEarly);
  EXPECT_EQ(entries[1].second, nSame) << "same day: ordered by name";
  EXPECT_EQ(entries[2].second, nLate);

  // A refill replaces the entries of the earlier order.
  ASSERT_TRUE(FillWorkingIndex(kDiskTableKind, kDiskBySourceDrive));
  // Three entries, not six, for the three disks in use.
  EXPECT_EQ(IndexEntryCount(Catalogue().DiskTable, kDiskSortIndex), 3);
  EXPECT_EQ(Entries(Catalogue().DiskTable, kDiskSortIndex)[0].first, "AAAA");
}

TEST_F(WorkingIndex, ArchiveOrderListsOnlyMembersAndNothingFoundIsReported) {
  AddDisk(Disk("D"));
  AddFile(File("D", "PLAIN", "TXT"));
  // PLAIN belongs to no archive, so the fill finds no entry, returns false and waits for a key
  // after its notice.
  screen_->Key(screen::kBiosEnter);
  EXPECT_FALSE(FillWorkingIndex(kFileTableKind, kFileByArchive));
  EXPECT_TRUE(screen_->Showed("Nichts gefunden ..."_cp)) << screen_->History();
  EXPECT_EQ(screen_->waits.back().row25Attr, Attr(attrInfo));

  FileRecord member = File("D", "INNER", "EXE");
  member.archiveName = "PAKET.ZIP";
  const int32_t m = AddFile(member);
  ASSERT_TRUE(FillWorkingIndex(kFileTableKind, kFileByArchive));
  // PLAIN is still in use but gets no entry, as only files with an archive name have a key in this
  // order.
  EXPECT_EQ(Entries(Catalogue().FileTable, kFileSelectIndex),
            (std::vector<std::pair<std::string, int32_t>>{{"PAKET.ZIP", m}}));
}

TEST_F(WorkingIndex, SizesSortNumericallyOverManyBlocks) {
  AddDisk(Disk("D"));
  // Two full blocks and a partial one of 17 records, so the order must hold across block borders
  // and in a short last block.
  const int count = 2 * kFillBlockRecords + 17;
  // The sizes jump about: i = 2 gives 15838 and i = 13 gives 2944. Compared as plain text, 15838
  // would wrongly come first.
  for (int i = 0; i < count; ++i)
    AddFile(File("D", "F" + std::to_string(i), "", (i * 7919) % 100003));
  ASSERT_TRUE(FillWorkingIndex(kFileTableKind, kFileBySize));
  const auto entries = Entries(Catalogue().FileTable, kFileSelectIndex);
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(count));
  FileRecord previous, current;
  ASSERT_TRUE(ReadFileRecord(entries[0].second, previous));
  EXPECT_EQ(previous.size, 0);
  for (std::size_t i = 1; i < entries.size(); ++i) {
    ASSERT_TRUE(ReadFileRecord(entries[i].second, current));
    ASSERT_LE(previous.size, current.size) << i;
    previous = current;
  }
}

// The index built in one pass holds, for every criterion, exactly the entries that
// inserting the key of each record in use one by one gives, in a sound tree.
TEST_F(WorkingIndex, EveryCriterionHoldsTheKeysOfInsertingOneByOne) {
  for (int d = 0; d < 30; ++d) {
    // Capacity falls as the record number rises, so this order runs against the order of adding.
    DiskRecord disk = Disk("D" + std::to_string(d), 1457664 - d * 1000);
    disk.UserField(1) = "FELD" + std::to_string(d % 4);
    disk.sourceDrive = static_cast<char>('A' + d % 3);
    AddDisk(disk);
  }
  // Equal keys are intended: i = 2 and i = 302 both give F2.E2 on D2, which tests how ties are
  // ordered.
  for (int i = 0; i < 3000; ++i) {
    FileRecord file = File("D" + std::to_string(i % 30), "F" + std::to_string(i % 300),
                           i % 7 == 0 ? "" : "E" + std::to_string(i % 5), (i * 7919) % 100003);
    // The other files have no archive name and must be left out of the archive order.
    if (i % 9 == 0) file.archiveName = "PAK" + std::to_string(i % 4) + ".ZIP";
    file.timeStamp = 0x1A000000 + (i * 4099) % 500000;
    AddFile(file);
  }
  // Frees slots 5, 16, 27 and so on, leaving holes throughout the table. Each record is read first
  // because the delete needs its keys.
  for (int32_t number = 5; number <= 3000; number += 11) {
    FileRecord file;
    ASSERT_TRUE(ReadFileRecord(number, file));
    ASSERT_TRUE(DeleteFileRecord(file, number));
  }
  struct Case {
    int kind, criterion;
  };
  for (const Case c : {Case{kDiskTableKind, kDiskByUserField1}, Case{kDiskTableKind, kDiskByCapacity},
                       Case{kDiskTableKind, kDiskBySourceDrive}, Case{kFileTableKind, kFileByExtension},
                       Case{kFileTableKind, kFileBySize}, Case{kFileTableKind, kFileByDate},
                       Case{kFileTableKind, kFileByArchive}}) {
    const bool disks = c.kind == kDiskTableKind;
    RecordFile* table = disks ? Catalogue().DiskTable : Catalogue().FileTable;
    const int index = disks ? kDiskSortIndex : kFileSelectIndex;
    std::vector<std::pair<std::string, int32_t>> expected;
    // Slot numbers start at 1 and the count includes freed slots, so each record's status is
    // checked before its key is taken.
    for (int32_t n = 1; n <= table->sections[0].slotsUsed; ++n) {
      std::string key;
      if (disks) {
        DiskRecord record;
        if (ReadDiskRecord(n, record) && record.status == 0) key = DiskSortKey(record, c.criterion);
      } else {
        FileRecord record;
        if (ReadFileRecord(n, record) && record.status == 0) key = FileSortKey(record, c.criterion);
      }
      // An empty key means the record does not belong in this order. Longer keys are cut to their
      // first 30 characters before the comparison with the index.
      if (!key.empty()) expected.emplace_back(key.substr(0, 30), n);
    }
    // Bytes compare as unsigned, so characters from 0x80 up follow the ASCII ones; equal keys go
    // by rising record number.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? std::lexicographical_compare(
                                      a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                                      [](char x, char y) { return uint8_t(x) < uint8_t(y); })
                                : a.second < b.second;
    });
    ASSERT_TRUE(FillWorkingIndex(c.kind, c.criterion)) << screen_->History();
    EXPECT_EQ(Entries(table, index), expected) << c.kind << " " << c.criterion;
  }
}

TEST_F(WorkingIndex, EscEndsTheFillAfterABlockAndKeepsItsEntries) {
  AddDisk(Disk("D"));
  for (int i = 0; i < kFillBlockRecords + 50; ++i) AddFile(File("D", "F" + std::to_string(i), "C"));
  // Esc is already waiting when the fill starts, yet it takes effect only once the first block is
  // done.
  screen_->TypeAhead(screen::kBiosEscape);
  screen_->Key(screen::kBiosEnter);  // for the notice
  // Stopping by Esc counts as success, unlike finding nothing: the index stays usable with the
  // entries made so far.
  EXPECT_TRUE(FillWorkingIndex(kFileTableKind, kFileByExtension));
  EXPECT_TRUE(screen_->Showed("Sortieren abgebrochen!"_cp)) << screen_->History();
  // Exactly one block; the other 50 files are not in the index.
  EXPECT_EQ(IndexEntryCount(Catalogue().FileTable, kFileSelectIndex), kFillBlockRecords);
}

}  // namespace
}  // namespace karto

namespace karto {
namespace {

using namespace cp437_literals;

// Read by RefuseWrites on each write, so a test sets it before installing the hook.
uint16_t injectedError = 0;
// Returning 0 lets an operation go ahead, so reads and other calls work normally and only writes
// fail.
uint16_t RefuseWrites(dos::Operation operation, dos::Handle) {
  return operation == dos::Operation::kWrite ? injectedError : 0;
}

// A write that the file system or the image refuses keeps its DOS code, so that
// the user reads the cause instead of "Unbekannter FEHLER".
TEST_F(CatalogueTest, RefusedWritesShowWhatHappened) {
  struct Case {
    uint16_t dosError;
    std::string_view text;
  };
  const Case cases[] = {
      {dos::kAccessDenied, "Dateizugriff verweigert!"_cp},         // a read-only file
      {dos::kWriteProtected, "Diskette ist schreibgeschützt!"_cp},  // read-only file system or image
  };
  // Created before the hook is installed, since creating the catalogue has to write as well.
  CreateCatalogue("KAT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosError);
    injectedError = c.dosError;
    dos::SetFaultInjector(RefuseWrites);
    screen_->waits.clear();
    screen_->Key(screen::kBiosEnter);  // answers the message
    int32_t number = 0;
    EXPECT_FALSE(AddDiskRecord(Disk("GESPERRT"), number));
    // Removed right after the call, so that later writes, including those of the next case and of
    // other tests, are not refused.
    dos::SetFaultInjector(nullptr);
    EXPECT_TRUE(screen_->Showed(c.text)) << screen_->History();
  }
}

}  // namespace
}  // namespace karto
