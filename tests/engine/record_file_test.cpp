// Data files: layout, free chain, names, create/open/close checks, crashes and a
// drive that goes away.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "engine/dos_file.h"
#include "engine/structure_check.h"
#include "engine_fixture.h"
#include "platform/mapped_drive.h"

namespace karto::testing {
namespace {

// Slot n starts at byte n * kLength and slot 0 holds the header, so record 4 begins at byte 128
// and a file of six records is 7 * 32 = 224 bytes long. The size and offset checks below rest on
// this.
constexpr int32_t kLength = 32;

// The status is cleared after the fill because those four bytes hold the chain link once a record
// is freed. Record(2) is four zero bytes followed by 28 bytes of 2, so whole records can be
// compared with ==.
std::array<uint8_t, kLength> Record(uint8_t fill) {
  std::array<uint8_t, kLength> record{};
  record.fill(fill);
  std::memset(record.data(), 0, 4);  // status 0: in use
  return record;
}

// Returns the slot InsertRecord chose, which the chain and append tests compare with the expected
// number. A failed insert is reported but does not stop the test, so this helper is for inserts
// that must succeed; tests of a failing insert call InsertRecord themselves.
int32_t Insert(RecordFile* file, uint8_t fill) {
  int32_t number = 0;
  const auto record = Record(fill);
  InsertRecord(file, number, record.data());
  EXPECT_TRUE(dbOk) << dbError;
  return number;
}

using RecordFileTest = EngineTest;

TEST_F(RecordFileTest, RecordLengthBelow21IsRefusedAndCreatesNoFile) {
  RecordFile* file = nullptr;
  // 20 is one byte short: the header reaches up to byte 20 and has to fit into slot 0, which is
  // one record long.
  CreateRecordFile(file, "C:\\SHORT", 20, 0, {});
  EXPECT_EQ(dbError, kRecordLengthTooSmall);
  EXPECT_EQ(file, nullptr);
  EXPECT_FALSE(std::filesystem::exists(Host("SHORT.DAT")));

  // With the smallest allowed length the header fills slot 0 exactly, so a pair without records
  // has a data file of 21 bytes.
  file = Create("SHORT", 21, {});
  EXPECT_EQ(RecordsInUse(file), 0);
  EXPECT_EQ(HostBytes("SHORT.DAT").size(), 21u);
  CloseRecordFile(file);
  ASSERT_TRUE(dbOk);
  const auto bytes = HostBytes("SHORT.DAT");
  // This has to stop the test on failure, since the checks below index the bytes up to number 20.
  ASSERT_EQ(bytes.size(), 21u);
  EXPECT_EQ(Int32At(bytes, 0), -1);  // no free record
  EXPECT_EQ(Int32At(bytes, 12), 21);
  EXPECT_EQ(bytes[20], 0);  // closed properly
}

TEST_F(RecordFileTest, FreedRecordsAreReusedLastFreedFirst) {
  RecordFile* file = Create("CHAIN", kLength, {});
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(Insert(file, static_cast<uint8_t>(i)), i);
  // Slot 5 is the one free slot here, so the next insert must take it instead of appending slot 7.
  FreeRecord(file, 5);
  EXPECT_EQ(Insert(file, 50), 5);
  FreeRecord(file, 2);
  FreeRecord(file, 4);
  // Six slots are used and two of them are on the free chain, which leaves 6 - 2 = 4 records in
  // use.
  EXPECT_EQ(RecordsInUse(file), 4);
  // The header and the links are checked in the host file, so they must have been written before
  // its bytes are read.
  FlushRecordFile(file);
  ASSERT_TRUE(dbOk);
  const auto bytes = HostBytes("CHAIN.DAT");
  EXPECT_EQ(bytes.size(), 7u * kLength);
  EXPECT_EQ(Int32At(bytes, 0), 4);                // chain 4 -> 2 -> end
  EXPECT_EQ(Int32At(bytes, 4), 2);                // free records
  EXPECT_EQ(Int32At(bytes, 8), 6);                // slots used
  EXPECT_EQ(Int32At(bytes, 4 * kLength), 2);
  EXPECT_EQ(Int32At(bytes, 2 * kLength), -1);
  // Record 2 was filled with the value 2. Freeing it replaces the first four bytes with the link,
  // here -1 for the end of the chain, and byte 10 lies behind that.
  EXPECT_EQ(bytes[2 * kLength + 10], 2);          // the rest of a freed record stays
  // Slot 4 was freed last and comes back first, then slot 2 that it links to. After that the chain
  // is empty and the third insert appends slot 7.
  EXPECT_EQ(Insert(file, 40), 4);
  EXPECT_EQ(Insert(file, 20), 2);
  EXPECT_EQ(Insert(file, 70), 7);
  std::array<uint8_t, kLength> read{};
  ReadRecord(file, 5, read.data());
  EXPECT_EQ(read, Record(50));
  CloseRecordFile(file);
}

// Many records in one read give what ReadRecord gives one by one: from disk, and
// inside a batch with appended records and freed links still held.
TEST_F(RecordFileTest, ReadRecordsGivesWhatReadRecordGives) {
  RecordFile* file = Create("MANY", kLength, {});
  for (int i = 1; i <= 6; ++i) Insert(file, static_cast<uint8_t>(i));
  // Without the flush the first comparison might be served from memory and would not show what a
  // read from disk gives.
  FlushRecordFile(file);
  ASSERT_TRUE(dbOk);
  // Reads the range once as a whole and once record by record, in the same state of the pair. An
  // ASSERT in here leaves just the lambda; the test itself goes on with the next step.
  const auto compare = [&](int32_t first, int32_t count) {
    std::vector<uint8_t> many(static_cast<std::size_t>(count) * kLength);
    ReadRecords(file, first, count, many.data());
    ASSERT_TRUE(dbOk) << dbError;
    for (int32_t i = 0; i < count; ++i) {
      std::array<uint8_t, kLength> one{};
      ReadRecord(file, first + i, one.data());
      ASSERT_TRUE(dbOk);
      EXPECT_TRUE(std::equal(one.begin(), one.end(), many.begin() + i * kLength)) << first + i;
    }
  };
  compare(1, 6);
  BeginRecordBatch(file);
  FreeRecord(file, 3);
  Insert(file, 9);  // takes slot 3 again from the chain
  FreeRecord(file, 5);
  Insert(file, 8);  // and 5
  Insert(file, 7);  // appended, held
  // Records 2 to 7 mix all the cases in one read: 2, 4 and 6 as flushed, 3 and 5 reused within the
  // batch, and 7 appended within it.
  compare(2, 6);
  EndRecordBatch(file);
  compare(1, 7);
  // Record 7 exists but 8 does not. A range that runs past the end fails as a whole, even though
  // its first record could be read.
  std::vector<uint8_t> beyond(2 * kLength);
  ReadRecords(file, 7, 2, beyond.data());
  EXPECT_FALSE(dbOk);
  CloseRecordFile(file);
}

// Slot 0 is the header with the chain and the counts, so writing or freeing it as a record would
// destroy the file's bookkeeping. Each of the two attempts has its own error code.
TEST_F(RecordFileTest, RecordZeroCannotBeWrittenOrFreedAndReadsPastTheEndFail) {
  RecordFile* file = Create("ZERO", kLength, {});
  Insert(file, 1);
  const auto record = Record(9);
  WriteRecord(file, 0, record.data());
  EXPECT_EQ(dbError, kWriteOfRecordZero);
  FreeRecord(file, 0);
  EXPECT_EQ(dbError, kFreeOfRecordZero);
  std::array<uint8_t, kLength> read{};
  // The file holds one record, so number 2 is the first one past the end.
  ReadRecord(file, 2, read.data());
  EXPECT_EQ(dbError, kShortRead);
  // A valid write and read after three failures must succeed and set dbOk again: an earlier error
  // does not block the pair.
  WriteRecord(file, 1, record.data());
  ReadRecord(file, 1, read.data());
  EXPECT_TRUE(dbOk);
  EXPECT_EQ(read, record);
  CloseRecordFile(file);
}

TEST(RecordFileNames, SplitAndExtensions) {
  struct Case {
    const char* name;
    const char* data;
    const char* index;
    const char* work;
  };
  // The parts are data, index and work name, separated by semicolons. A missing or empty index
  // part falls back to the data name, as in "D;;W", and a missing work part does too. Blanks are
  // dropped even inside a name. An extension is replaced for the data and index files but stays in
  // the work name (CAT.OLD), and the dot in the directory A.B is not taken for one.
  const Case cases[] = {
      {"DATA;INDEX", "DATA.DSD", "INDEX.DSI", "DATA"},
      {"C:\\A.B\\CAT", "C:\\A.B\\CAT.DSD", "C:\\A.B\\CAT.DSI", "C:\\A.B\\CAT"},
      {"CAT.OLD", "CAT.DSD", "CAT.DSI", "CAT.OLD"},
      {" C:\\MY CAT ", "C:\\MYCAT.DSD", "C:\\MYCAT.DSI", "C:\\MYCAT"},
      {"D;I;W", "D.DSD", "I.DSI", "W"},
      {"D;;W", "D.DSD", "D.DSI", "W"},
  };
  // The extensions are a setting outside this test that DataExtension and IndexExtension read, so
  // they must be set before the loop builds any name.
  SetRecordFileExtensions("DSD", "DSI");
  for (const Case& c : cases) {
    const RecordFileNames names = SplitRecordFileName(c.name);
    EXPECT_EQ(WithExtension(names.dataBase, DataExtension()), c.data) << c.name;
    EXPECT_EQ(WithExtension(names.indexBase, IndexExtension()), c.index) << c.name;
    EXPECT_EQ(names.workBase, c.work) << c.name;
  }
  SetRecordFileExtensions("WB", "WD");
}

TEST_F(RecordFileTest, PairNamedWithSemicolonUsesTwoBaseNames) {
  RecordFile* file = nullptr;
  // One index is needed here, since a pair created without indexes has no index file whose name
  // could be checked.
  const std::vector<KeyDescriptor> keys = {{5, 0}};
  CreateRecordFile(file, "C:\\DATA;C:\\INDEX", kLength, 1, keys);
  ASSERT_TRUE(dbOk);
  CloseRecordFile(file);
  EXPECT_TRUE(std::filesystem::exists(Host("DATA.DAT")));
  EXPECT_TRUE(std::filesystem::exists(Host("INDEX.IDX")));
  EXPECT_FALSE(std::filesystem::exists(Host("DATA.IDX")));
}

TEST_F(RecordFileTest, BadCreateArgumentsLeaveAnExistingPairAlone) {
  RecordFile* file = Create("KEEP", kLength, {{4, 0}});
  Insert(file, 1);
  CloseRecordFile(file);
  // Taken after the close, when the record and the header are on disk, so any later difference
  // comes from the refused creates.
  const auto before = HostBytes("KEEP.DAT");
  struct Case {
    int indexCount;
    uint8_t keyLength;
    uint16_t code;
  };
  // The counts 11 and -1 and the key lengths 0 and 31 must each be refused before a file is
  // touched: creating over KEEP would otherwise replace the pair that is already there.
  for (const Case& c : {Case{11, 4, kBadIndexCountAtCreate}, Case{-1, 4, kBadIndexCountAtCreate},
                        Case{1, 0, kBadKeyLengthAtCreate}, Case{1, 31, kBadKeyLengthAtCreate}}) {
    // Ten descriptors are passed in each case. The count cases use a valid key length and the
    // length cases a valid count, so just one argument is wrong at a time.
    const std::vector<KeyDescriptor> keys(10, KeyDescriptor{c.keyLength, 0});
    RecordFile* bad = nullptr;
    CreateRecordFile(bad, "C:\\KEEP", kLength, c.indexCount, keys);
    EXPECT_EQ(dbError, c.code) << c.indexCount << " " << int(c.keyLength);
    EXPECT_EQ(bad, nullptr);
  }
  EXPECT_EQ(HostBytes("KEEP.DAT"), before);
}

TEST_F(RecordFileTest, OpenRefusesMissingFiles) {
  RecordFile* file = Open("NONE");
  EXPECT_EQ(dbError, kEngineFileNotFound);
  EXPECT_EQ(file, nullptr);
  file = Create("NOIDX", kLength, {{4, 0}});
  CloseRecordFile(file);
  // With the data file still present, the lost index gets a code of its own, different from the
  // one for a pair that does not exist at all.
  std::filesystem::remove(Host("NOIDX.IDX"));
  file = Open("NOIDX");
  EXPECT_EQ(dbError, kIndexDamagedOrMissing);
  EXPECT_EQ(file, nullptr);
  // Nothing stays open: the data file can be deleted through DOS.
  EXPECT_TRUE(DosDelete("C:\\NOIDX.DAT"));
}

TEST_F(RecordFileTest, ReadOnlyFilesAreReportedAsSuchNotAsDamaged) {
  RecordFile* file = Create("RDONLY", kLength, {{4, 0}});
  Insert(file, 1);
  CloseRecordFile(file);
  for (const char* name : {"RDONLY.DAT", "RDONLY.IDX"}) {
    SCOPED_TRACE(name);
    // One file of the pair is locked at a time. Its permissions are put back at the end of each
    // round, otherwise the second round would fail on the first file and the final open could not
    // succeed.
    const auto writable = std::filesystem::status(Host(name)).permissions();
    std::filesystem::permissions(Host(name), std::filesystem::perms::none);
    file = Open("RDONLY");
    EXPECT_EQ(dbError, dos::kAccessDenied) << "a rebuild would not help";
    EXPECT_EQ(file, nullptr);
    std::filesystem::permissions(Host(name), writable);
  }
  file = Open("RDONLY");
  EXPECT_TRUE(dbOk) << dbError;
  CloseRecordFile(file);
}

TEST_F(RecordFileTest, CreateWithoutIndexesRemovesAStaleIndexFile) {
  // Three arbitrary bytes stand for an index file left over from an earlier pair of that name.
  // Create has to remove it although the new pair has no index of its own.
  WriteHostBytes("PLAIN.IDX", {1, 2, 3});
  RecordFile* file = Create("PLAIN", kLength, {});
  EXPECT_FALSE(std::filesystem::exists(Host("PLAIN.IDX")));
  CloseRecordFile(file);
  file = Open("PLAIN");
  EXPECT_TRUE(dbOk);
  EXPECT_EQ(IndexCount(file), 0);
  CloseRecordFile(file);
}

TEST_F(RecordFileTest, CloseOfAPairThatIsNotOpen) {
  RecordFile* file = Create("TWICE", kLength, {});
  // CloseRecordFile sets the variable it is given to null, so a copy is needed to pass the old
  // address a second time. That close must report an error, and the address must no longer count
  // as open.
  RecordFile* copy = file;
  CloseRecordFile(file);
  EXPECT_EQ(file, nullptr);
  CloseRecordFile(copy);
  EXPECT_EQ(dbError, kCloseOfUnopenedFile);
  EXPECT_FALSE(IsRecordFileOpen(copy));
}

// A child changes the pair and is killed; the next open must know whether the
// change reached the disk completely.
TEST_F(RecordFileTest, KilledBeforeFlushIsRefusedAfterFlushOpens) {
  struct Case {
    bool recordToo;
    bool flush;
    bool opens;
  };
  // The child inserts a key in all four cases and a record as well in two of them. A change to the
  // index alone must therefore be noticed just like a change to both files.
  for (const Case& c : {Case{true, false, false}, Case{false, false, false}, Case{true, true, true},
                        Case{false, true, true}}) {
    // Each round creates the pair anew over the one the round before left behind, which may be in
    // the refused state.
    RecordFile* file = Create("CRASH", kLength, {{6, 1}});
    // The keys name records of the data file, as every index entry does.
    for (int n = 1; n <= 2; ++n) {
      int32_t number = 0;
      const auto record = Record(n);
      InsertRecord(file, number, record.data());
    }
    InsertKey(file, 1, 1, "FIRST");
    // Closed before the fork, so the child inherits no open pair and the files are complete on
    // disk when it opens them itself.
    CloseRecordFile(file);
    ASSERT_TRUE(dbOk);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RecordFile* pair = nullptr;
      OpenRecordFile(pair, "C:\\CRASH");
      // _exit skips the exit handlers, which would run the engine's closing code in the child. The
      // codes 1, 2 and 3 tell the parent how far the child came.
      if (!dbOk) _exit(1);
      if (c.recordToo) {
        int32_t number = 0;
        const auto record = Record(7);
        InsertRecord(pair, number, record.data());
      }
      InsertKey(pair, 1, 2, "SECOND");
      if (c.flush) FlushRecordFile(pair);
      if (!dbOk) _exit(2);
      // SIGKILL cannot be caught, so no handler runs and whatever the engine still holds in memory
      // is lost, as in a crash.
      raise(SIGKILL);
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An ordinary exit means the child failed before the kill, and the state of the pair would
    // then prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);
    file = Open("CRASH");
    if (!c.opens) {
      EXPECT_EQ(dbError, kIndexDamagedOrMissing) << c.recordToo;
      EXPECT_EQ(file, nullptr);
      continue;
    }
    ASSERT_TRUE(dbOk) << dbError << " record " << c.recordToo;
    int32_t found = 0;
    FindExactKey(file, 1, found, "SECOND");
    EXPECT_TRUE(dbOk);
    EXPECT_EQ(found, 2);
    // Two records come from the parent; the flushed insert of the child makes it three.
    EXPECT_EQ(RecordsInUse(file), c.recordToo ? 3 : 2);
    CloseRecordFile(file);
  }
}

TEST_F(RecordFileTest, TheExitHandlerClosesWhatIsStillOpen) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InitRecordEngine();
    InitPageCache(8);
    RecordFile* file = nullptr;
    const std::vector<KeyDescriptor> keys = {{6, 0}};
    CreateRecordFile(file, "C:\\ATEXIT", kLength, 1, keys);
    // The loop ends at the first failure and leaves dbOk false, which becomes the exit status. The
    // longest key, "K500", has four characters and fits the key length of 6.
    for (int i = 1; i <= 500 && dbOk; ++i) InsertKey(file, 1, i, "K" + std::to_string(i));
    // Unlike _exit, std::exit runs the exit handlers. The status is fixed before they run, so a
    // failure while closing would not show in it; the parent has to open the pair and count the
    // entries to find out.
    std::exit(dbOk ? 0 : 1);  // without closing
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  RecordFile* file = Open("ATEXIT");
  ASSERT_TRUE(dbOk) << dbError;
  EXPECT_EQ(IndexEntryCount(file, 1), 500);
  CloseRecordFile(file);
}

// A pair with changes is kept open while its drive is gone, so that they can be
// written once the diskette is back; a pair without changes since it was opened or
// flushed has nothing to write and closes.
TEST_F(RecordFileTest, CloseWhileTheDriveIsGoneKeepsOnlyAChangedPairOpen) {
  // Each case brings the pair into a state before the drive goes away. The functions take the
  // pointer by reference because the last one closes the pair and opens it again. That case also
  // shows that a mere search does not count as a change.
  const struct {
    const char* what;
    void (*since)(RecordFile*&);
    bool keptOpen;
  } cases[] = {
      {"changed", [](RecordFile*& file) { InsertKey(file, 1, 1, "KEY"); }, true},
      {"changed, then flushed", [](RecordFile*& file) {
         InsertKey(file, 1, 1, "KEY");
         FlushRecordFile(file);
       }, false},
      {"opened again and read", [](RecordFile*& file) {
         InsertKey(file, 1, 1, "KEY");
         CloseRecordFile(file);
         OpenRecordFile(file, "C:\\AWAY");
         int32_t found = 0;
         FindExactKey(file, 1, found, "KEY");
       }, false},
  };
  for (const auto& c : cases) {
    RecordFile* file = Create("AWAY", kLength, {{6, 0}});
    Insert(file, 3);
    c.since(file);
    ASSERT_TRUE(dbOk) << c.what << ": " << dbError;
    // Renaming the host directory makes the drive's files unreachable by their paths, and renaming
    // it back returns them unaltered.
    const std::string away = dir_ + ".away";
    std::filesystem::rename(dir_, away);
    // Kept so that the failed close can be shown to leave the caller's pointer as it was, ready
    // for a second try.
    RecordFile* held = file;
    CloseRecordFile(file);
    if (c.keptOpen) {
      EXPECT_EQ(dbError, kDriveNotReady) << c.what;
      EXPECT_EQ(ErrorClass(), FailureClass::kDriveNotReady) << c.what;
      EXPECT_EQ(file, held) << c.what;
      EXPECT_TRUE(IsRecordFileOpen(file)) << c.what;
    } else {
      EXPECT_TRUE(dbOk) << c.what << ": " << dbError;
      EXPECT_EQ(file, nullptr) << c.what;
    }
    std::filesystem::rename(away, dir_);
    if (c.keptOpen) {
      // With the drive back, the same pair is closed again, and this time its held changes are
      // written.
      CloseRecordFile(file);
      EXPECT_TRUE(dbOk) << c.what << ": " << dbError;
      EXPECT_EQ(file, nullptr) << c.what;
    }
    file = Open("AWAY");
    ASSERT_TRUE(dbOk) << c.what << ": " << dbError;
    // In all three cases the key must be on disk in the end, whether the late close, the flush or
    // the earlier close wrote it.
    int32_t found = 0;
    FindExactKey(file, 1, found, "KEY");
    EXPECT_EQ(found, 1) << c.what;
    CloseRecordFile(file);
  }
}

// A medium that refuses writes after the pair was opened (a diskette whose write
// protection was set): closing a pair without changes writes nothing and succeeds,
// one with changes reports that its close failed.
TEST_F(RecordFileTest, CloseOfAPairWithoutChangesWritesNothing) {
  // Returning 0 lets an operation go ahead, so reads, opens and closes work and just the writes
  // meet the protection.
  const auto failingWrite = [](dos::Operation operation, dos::Handle) -> uint16_t {
    return operation == dos::Operation::kWrite ? dos::kWriteProtected : 0;
  };
  for (const bool changed : {false, true}) {
    RecordFile* file = Create("PROT", kLength, {{6, 0}});
    InsertKey(file, 1, 1, "KEY");
    CloseRecordFile(file);
    file = Open("PROT");
    ASSERT_TRUE(dbOk) << dbError;
    // Taken after the open, so the later comparison covers the close alone.
    const auto before = HostBytes("PROT.DAT");
    if (changed) Insert(file, 4);
    dos::SetFaultInjector(failingWrite);
    CloseRecordFile(file);
    // The injector applies to the whole DOS layer. It must be gone before the next round creates
    // its pair, or that would fail as well.
    dos::SetFaultInjector(nullptr);
    if (changed) {
      EXPECT_EQ(dbError, kCloseFailed);
    } else {
      EXPECT_TRUE(dbOk) << dbError;
      EXPECT_EQ(HostBytes("PROT.DAT"), before);
    }
    // The pointer is null even after the failed close. This differs from a drive that is not
    // ready, where the pair stays open for another try.
    EXPECT_EQ(file, nullptr) << changed;
    CloseAllRecordFiles();
  }
}

// The program mounts every letter through the drive map: its files must set space
// aside as a directory drive's do, or a batch writes each record at once.
TEST_F(RecordFileTest, ABatchOnAMappedDriveHoldsItsRecordsUntilItEnds) {
  // Replaces the drive on letter C by a mapped one over the same directory, so Host still finds
  // the files.
  dos::MountDrive(kDriveC, dos::MakeMappedDrive(dir_, false));
  RecordFile* file = Create("MAPPED", kLength, {});
  ASSERT_NE(file, nullptr);
  const auto before = std::filesystem::file_size(Host("MAPPED.DAT"));
  BeginRecordBatch(file);
  for (int i = 0; i < 50; ++i) Insert(file, static_cast<uint8_t>(i));
  // While the batch is open, none of the 50 appended records may have made the host file longer.
  EXPECT_EQ(std::filesystem::file_size(Host("MAPPED.DAT")), before);
  EndRecordBatch(file);
  ASSERT_TRUE(dbOk) << dbError;
  // The end of the batch writes them all: 50 * 32 = 1600 bytes more than before.
  EXPECT_EQ(std::filesystem::file_size(Host("MAPPED.DAT")), before + 50 * kLength);
  CloseRecordFile(file);
  EXPECT_TRUE(dbOk) << dbError;
}

uint16_t NotReadyOnWrite(dos::Operation operation, dos::Handle) {
  return operation == dos::Operation::kWrite ? dos::kNotReady : 0;
}

TEST_F(RecordFileTest, DriveNotReadyDuringAWriteIsReportedAndCountsStay) {
  RecordFile* file = Create("NOTRDY", kLength, {});
  Insert(file, 1);
  dos::SetFaultInjector(NotReadyOnWrite);
  int32_t number = 0;
  const auto record = Record(2);
  // InsertRecord is called directly because Insert would count the expected failure as an error of
  // the test.
  InsertRecord(file, number, record.data());
  dos::SetFaultInjector(nullptr);
  EXPECT_EQ(dbError, kDriveNotReady);
  // The failed insert must not be counted, and the next one gets number 2, so no slot is lost to
  // it.
  EXPECT_EQ(RecordsInUse(file), 1);
  EXPECT_EQ(Insert(file, 2), 2);
  CloseRecordFile(file);
  EXPECT_TRUE(dbOk);
}

// A full disk during an append: the host file may not grow past `limit` bytes, so
// the record's write stops part-way as it does on a disk that fills up.
void InsertWithFileSizeLimit(RecordFile* file, rlim_t limit, uint8_t fill) {
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process when a write goes past the limit. Ignored, it lets the
  // write return short or with an error, which the engine can then report.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Just the soft limit is lowered. A process without privileges may raise it again up to the hard
  // limit, but could not undo a lowered hard limit.
  small.rlim_cur = limit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int32_t number = 0;
  const auto record = Record(fill);
  InsertRecord(file, number, record.data());
  const uint16_t code = dbError;
  // The limit holds for the whole process, so it is lifted before anything else writes a file.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  dbError = code;
}

TEST_F(RecordFileTest, FailedAppendOnAFullDiskLeavesTheFileAsLongAsItsHeaderSays) {
  RecordFile* file = Create("FULL", kLength, {{4, 0}});
  for (uint8_t i = 1; i <= 3; ++i) Insert(file, i);
  // The header and three records take 4 * 32 = 128 bytes. The limit of 128 + 16 = 144 lets half of
  // the fourth record through before the write stops.
  InsertWithFileSizeLimit(file, 4 * kLength + kLength / 2, 4);
  EXPECT_EQ(dbError, kShortWrite);
  EXPECT_EQ(RecordSlots(file), 3);
  EXPECT_EQ(HostBytes("FULL.DAT").size(), 4u * kLength) << "no piece of the failed record stays";
  EXPECT_EQ(Insert(file, 5), 4) << "the next append takes the same slot";
  CloseRecordFile(file);
  ASSERT_TRUE(dbOk);
  // The header, the three first records and the repeated fourth make 5 * 32 = 160 bytes.
  EXPECT_EQ(HostBytes("FULL.DAT").size(), 5u * kLength);
  EXPECT_TRUE(CheckRecordFileNamed("C:\\FULL").empty());
}

TEST_F(RecordFileTest, CloseAllRecordFilesClosesEveryPair) {
  RecordFile* a = Create("ONE", kLength, {{4, 0}});
  RecordFile* b = Create("TWO", kLength, {});
  Insert(a, 1);
  Insert(b, 1);
  CloseAllRecordFiles();
  EXPECT_TRUE(dbOk);
  // CloseAllRecordFiles does not touch the callers' variables, so a and b still hold the old
  // addresses and can be asked about.
  EXPECT_FALSE(IsRecordFileOpen(a));
  EXPECT_FALSE(IsRecordFileOpen(b));
  // Byte 20 of the header is 0 after a proper close, and this must hold for the pair with an index
  // and for the one without.
  EXPECT_EQ(HostBytes("ONE.DAT")[20], 0);
  EXPECT_EQ(HostBytes("TWO.DAT")[20], 0);
}

TEST_F(RecordFileTest, CopyFileWithAndWithoutDeletingTheSource) {
  std::vector<uint8_t> content(150000);
  // The values repeat after 256 bytes, so a piece that is lost or shifted by some other distance
  // shows up in the comparison. The length is more than a 16-bit count can hold.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7);
  WriteHostBytes("SOURCE.BIN", content);
  ResetStatus();
  EXPECT_TRUE(DosCopyFile("C:\\SOURCE.BIN", "C:\\COPY.BIN", false));
  EXPECT_EQ(HostBytes("COPY.BIN"), content);
  EXPECT_TRUE(DosCopyFile("C:\\SOURCE.BIN", "C:\\MOVED.BIN", true));
  EXPECT_EQ(HostBytes("MOVED.BIN"), content);
  EXPECT_FALSE(std::filesystem::exists(Host("SOURCE.BIN")));
  // The copy before this one deleted the source. A copy without a source must fail and must not
  // leave an empty target behind.
  EXPECT_FALSE(DosCopyFile("C:\\SOURCE.BIN", "C:\\OTHER.BIN", false));
  EXPECT_EQ(dbError, kEngineFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(Host("OTHER.BIN")));
}

TEST(EngineStatus, ErrorClasses) {
  using enum FailureClass;
  // The codes sit at the edges of the ranges: 10200 and 10299 are still "nothing found" while
  // 10300 is not, 10410 is but 10411 is serious. 10110 is singled out from the serious codes
  // around it.
  const std::pair<uint16_t, FailureClass> cases[] = {
      {0, kNone},         {9900, kNothingFound},  {9903, kNothingFound}, {10200, kNothingFound},
      {10299, kNothingFound}, {10410, kNothingFound}, {10110, kDriveNotReady}, {9901, kSerious},
      {9904, kSerious},   {10000, kSerious},      {10010, kSerious},     {10065, kSerious},
      {10150, kSerious},  {10199, kSerious},      {10411, kSerious},     {10412, kSerious},
      {10420, kSerious},  {152, kOther},          {10300, kOther},       {9902, kOther}};
  for (const auto& [code, expected] : cases) {
    dbError = code;
    EXPECT_EQ(ErrorClass(), expected) << code;
  }
  // The last case leaves an error code behind in dbError, which later tests in the same process
  // would start with.
  ResetStatus();
}

}  // namespace
}  // namespace karto::testing
