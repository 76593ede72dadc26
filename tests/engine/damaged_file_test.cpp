// Damaged pairs: every damage gives an engine code (at open or at the first
// operation that meets it), the structure checker names it, and nothing crashes,
// hangs or reads past a buffer.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/index_walk.h"
#include "engine/structure_check.h"
#include "engine_fixture.h"

namespace karto::testing {
namespace {

// The fixture builds one sound pair of files, keeps its bytes in memory, and lets each test write
// back a copy with chosen bytes changed. The structure checker then examines the pair on disk, and
// in the tests that call Workout the engine opens it and walks, steps, searches, inserts and
// deletes until the first real failure is known. Offsets into the files are computed here by hand,
// so they hold only for this record length and these two key lengths. A separate fixture truncates
// an index while the engine has it open.
constexpr int32_t kLength = 24;
// A frame holds one page of each index. A page is 6 bytes (item count and first child) plus 62
// items of key length + 9, which is 62 * length + 564. Key lengths 8 and 12 give 1060 + 1308 =
// 2368 bytes.
constexpr int32_t kFrame = (62 * 8 + 564) + (62 * 12 + 564);

std::string Key(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "R%05d", n);
  return text;
}

// Fifty different keys for 600 records, so each repeats 12 times and needs the index that admits
// duplicates.
std::string GroupKey(int n) { return "G" + std::to_string(n % 50); }

class DamagedFileTest : public EngineTest {
 protected:
  // Leaves behind what the damages need: ten free records, free index pages, and two indexes with
  // different contents. The bytes are captured only after the close, when the pair is complete on
  // disk.
  void SetUp() override {
    EngineTest::SetUp();
    RecordFile* file = Create("SOUND", kLength, {{8, 0}, {12, 1}});
    std::vector<uint8_t> record(kLength, 0);
    for (int i = 1; i <= 600; ++i) {
      int32_t number = 0;
      record[10] = static_cast<uint8_t>(i);
      InsertRecord(file, number, record.data());
      InsertKey(file, 1, number, Key(number));
      InsertKey(file, 2, number, GroupKey(number));
    }
    // Both keys go before the record is freed, or an index would name a free record. Freeing in
    // ascending order leaves 109 at the head of the free chain.
    for (int i = 100; i < 110; ++i) {
      DeleteKey(file, 1, i, Key(i));
      DeleteKey(file, 2, i, GroupKey(i));
      FreeRecord(file, i);
    }
    // Only the first index loses these keys; the records stay in use. It ends with 600 - 10 - 200
    // = 390 entries, the second with 590.
    for (int i = 200; i < 400; ++i) DeleteKey(file, 1, i, Key(i));  // merges free pages
    ASSERT_TRUE(dbOk);
    CloseRecordFile(file);
    ASSERT_TRUE(dbOk);
    data_ = HostBytes("SOUND.DAT");
    index_ = HostBytes("SOUND.IDX");
    ASSERT_TRUE(CheckRecordFileNamed("C:\\SOUND").empty());
    // The looping page chain case overwrites the head of the free page chain, so there must be
    // one.
    ASSERT_GT(IndexHeaderAt(index_, 0).freeCount, 0);
  }

  using Damaging = std::function<void(std::vector<uint8_t>& data, std::vector<uint8_t>& index)>;

  // Writes the sound pair back to C: with one damage applied.
  void WriteDamagedPair(const Damaging& apply) const {
    // Damage goes into copies, so the cases of a table never add up.
    auto data = data_, index = index_;
    apply(data, index);
    WriteHostBytes("SOUND.DAT", data);
    WriteHostBytes("SOUND.IDX", index);
  }

  // Offset of the first index's page within the file; the second index's page follows 1060 bytes
  // later in the same frame.
  size_t PageAt(int32_t page) const { return static_cast<size_t>(page) * kFrame; }
  int32_t Root() const { return IndexHeaderAt(index_, 0).rootPage; }

  // Opens the damaged pair and works on it; returns the first failure's code.
  uint16_t Workout() {
    RecordFile* file = Open("SOUND");
    if (!dbOk) {
      EXPECT_EQ(file, nullptr);
      return dbError;
    }
    uint16_t first = 0;
    // Keeps the first failure only, since later ones may just follow from it. Missing keys and
    // reaching either end of an index are normal results here and do not count.
    const auto note = [&] {
      if (!dbOk && first == 0 && ErrorClass() != FailureClass::kNothingFound && dbError != kEndOfIndex && dbError != kStartOfIndex)
        first = dbError;
    };
    for (int index = 1; index <= 2; ++index) {
      WalkIndex(file, index, [](std::string_view, int32_t) { return true; });
      note();
      int32_t record = 0;
      std::string key;
      RewindIndex(file, index);
      // The bound exceeds the 590 entries of the larger index, so a sound index ends by itself and
      // one that leads in circles still stops.
      for (int i = 0; i < 1000 && dbOk; ++i) NextEntry(file, index, record, key);
      note();
      RewindIndex(file, index);
      for (int i = 0; i < 1000 && dbOk; ++i) PreviousEntry(file, index, record, key);
      note();
    }
    std::vector<uint8_t> record(kLength, 0);
    // In a sound pair the inserts use up the ten free records and then extend the file to record
    // 890. The new keys run up to R01890, above the old R00600, so they cannot collide. Some
    // searches and deletions name absent keys, such as R00000.
    for (int i = 0; i < 300; ++i) {
      int32_t number = 0;
      FindExactKey(file, 1, number, Key(i * 2));
      note();
      InsertRecord(file, number, record.data());
      note();
      if (dbOk) InsertKey(file, 1, number, Key(1000 + number));
      note();
      DeleteKey(file, 1, i * 3, Key(i * 3));
      note();
    }
    CloseRecordFile(file);
    note();
    return first;
  }

  std::vector<uint8_t> data_, index_;
};

TEST_F(DamagedFileTest, EachDamageHasItsCodeAndIsFoundByTheChecker) {
  struct Damage {
    const char* what;
    Damaging apply;
    uint16_t code;
  };
  const int32_t root = Root();
  const int32_t firstPageSize = IndexHeaderAt(index_, 0).pageSize;
  // The code is the first one Workout reports, whether opening already refuses the pair or a later
  // operation meets the damage.
  const Damage damages[] = {
      {"data file cut inside its header", [](auto& d, auto&) { d.resize(10); }, kDataFileDamaged},
      {"index file cut inside the headers", [](auto&, auto& x) { x.resize(100); }, kIndexDamagedOrMissing},
      {"index file empty", [](auto&, auto& x) { x.clear(); }, kIndexDamagedOrMissing},
      {"index file cut inside the second index's header",
       [&](auto&, auto& x) { x.resize(static_cast<size_t>(firstPageSize) + 10); }, kIndexDamagedOrMissing},
      {"index file cut in half", [](auto&, auto& x) { x.resize(x.size() / 2); }, kIndexDamagedOrMissing},
      {"bytes behind the last record", [](auto& d, auto&) { d.push_back(0); }, kDataFileDamaged},
      {"record number past the data file",
       [&](auto&, auto& x) {
         // The root's first child pointer follows its two-byte item count.
         const int32_t leaf = Int32At(x, PageAt(root) + 2);
         PutInt32(x, PageAt(leaf) + 6, 1 << 20);
       },
       kIndexPageDamaged},
      {"two keys of a page swapped by a flipped bit",
       [&](auto&, auto& x) {
         const int32_t leaf = Int32At(x, PageAt(root) + 2);
         // Items take 8 + 9 = 17 bytes, with the characters from byte 9. The flip turns 'R' (0x52)
         // into 0x12, which sorts before the first key.
         x[PageAt(leaf) + 6 + 17 + 9] ^= 0x40;  // the second key's first character
       },
       kIndexPageDamaged},
      {"data file cut in the middle of its records",
       [](auto& d, auto&) { d.resize(d.size() - 3 * kLength - 5); }, kDataFileDamaged},
      {"data file cut at a record boundary", [](auto& d, auto&) { d.resize(d.size() - kLength); },
       kDataFileDamaged},
      {"more free records than records", [](auto& d, auto&) { PutInt32(d, 4, 1000); }, kDataFileDamaged},
      {"record length 0", [](auto& d, auto&) { PutInt32(d, 12, 0); }, kDataFileDamaged},
      {"eleven indexes", [](auto& d, auto&) { d[16] = 11; }, kBadIndexCountInFile},
      {"root page past the index", [](auto&, auto& x) { PutInt32(x, 16, 5000); }, kIndexDamagedOrMissing},
      {"page size of no key length", [](auto&, auto& x) { PutInt32(x, 12, 1000); }, kBadPageSize},
      {"63 items in a page", [&](auto&, auto& x) { x[PageAt(root)] = 63; }, kIndexPageDamaged},
      {"key longer than the key length",
       [&](auto&, auto& x) {
         const int32_t leaf = Int32At(x, PageAt(root) + 2);
         // Byte 8 of an item is the length of its key; 9 is just one more than this index allows.
         x[PageAt(leaf) + 6 + 8] = 9;
       },
       kIndexPageDamaged},
      {"child pointer past the file", [&](auto&, auto& x) { PutInt32(x, PageAt(root) + 2, 100000); }, kIndexPageDamaged},
      {"child pointer back to the root", [&](auto&, auto& x) { PutInt32(x, PageAt(root) + 6 + 4, root); },
       kIndexPageDamaged},
      {"free page chain that loops on itself",
       [&](auto&, auto& x) {
         const int32_t head = Int32At(x, 0);
         // A free page's first four bytes name the next free page, so this one now names itself.
         PutInt32(x, PageAt(head), head);
       },
       kIndexPageDamaged},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    WriteDamagedPair(damage.apply);
    // The checker has to come first, because Workout changes the files.
    EXPECT_FALSE(CheckRecordFileNamed("C:\\SOUND").empty());
    EXPECT_EQ(Workout(), damage.code);
  }
}

// Lookups read the pages they miss from a mapping of the index file: one cut by
// another program while the pair is open gives the damage code, not a crash.
class CutWhileOpenTest : public EngineTest {
 protected:
  // With the smallest cache, most lookups have to go to the file.
  int CacheBuffers() const override { return kMinPageBuffers; }
};

TEST_F(CutWhileOpenTest, LookupsInAnIndexCutUnderThemGiveTheDamageCode) {
  // 3,000 keys of 20 characters: some 70 pages, far more than the cache holds.
  RecordFile* file = Create("CUT", 21, {{20, 0}});
  const std::vector<uint8_t> record(21, 0);
  // 7919 shares no factor with 3000, so the 3,000 keys all differ, and neighbours in n lie far
  // apart: 1 gives KEY-101919, 2 gives KEY-100838.
  const auto key = [](int n) { return "KEY-" + std::to_string(n * 7919 % 3000 + 100000); };
  for (int n = 1; n <= 3000; ++n) {
    int32_t number = 0;
    InsertRecord(file, number, record.data());
    InsertKey(file, 1, number, key(n));
    ASSERT_TRUE(dbOk) << dbError;
  }
  FlushRecordFile(file);
  // Proves that every key is found while the file is whole, so later failures come from the cut.
  for (int n = 1; n <= 3000; ++n) {
    int32_t number = 0;
    FindExactKey(file, 1, number, key(n));
    ASSERT_TRUE(dbOk) << n << ": " << dbError;
    ASSERT_EQ(number, n);
  }
  ASSERT_EQ(::truncate(Host("CUT.IDX").c_str(), static_cast<off_t>(HostBytes("CUT.IDX").size() / 3)), 0);
  int damaged = 0;
  for (int n = 1; n <= 3000; ++n) {
    int32_t number = 0;
    FindExactKey(file, 1, number, key(n));
    // A lookup whose pages are cached or lie in the remaining third may still succeed, but then
    // its answer must be right.
    if (dbOk) {
      EXPECT_EQ(number, n);
    } else {
      EXPECT_EQ(dbError, kIndexPageDamaged) << n;
      ++damaged;
    }
  }
  EXPECT_GT(damaged, 1000);
}

TEST_F(DamagedFileTest, ALoopingRecordChainNeverHandsOutARecordInUse) {
  // The chain is 109 -> 108 -> ... -> 100; make 100 lead back to 109.
  ASSERT_EQ(Int32At(data_, 0), 109);
  // A free record begins with the number of the next free one.
  PutInt32(data_, 100 * kLength, 109);
  WriteHostBytes("SOUND.DAT", data_);
  EXPECT_FALSE(CheckRecordFileNamed("C:\\SOUND").empty());
  RecordFile* file = Open("SOUND");
  ASSERT_TRUE(dbOk);
  std::vector<uint8_t> record(kLength, 0);
  std::vector<int32_t> numbers;
  for (int i = 0; i < 12; ++i) {
    // Marks each record with its turn, so the first one written carries 200.
    record[10] = static_cast<uint8_t>(200 + i);
    int32_t number = 0;
    InsertRecord(file, number, record.data());
    if (!dbOk) break;
    numbers.push_back(number);
  }
  EXPECT_EQ(dbError, kDataFileDamaged);
  // Records 109 down to 100 are handed out once each; the eleventh insert meets 109 again, now in
  // use, and must fail.
  EXPECT_EQ(numbers.size(), 10u);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::unique(numbers.begin(), numbers.end()), numbers.end());  // no slot twice
  std::vector<uint8_t> read(kLength);
  ReadRecord(file, 109, read.data());
  // Handing out 109 a second time would have left 210 here.
  EXPECT_EQ(read[10], 200);  // the first record written is still there
  CloseRecordFile(file);
}

TEST_F(DamagedFileTest, BytesAboveTheIndexCountAreNotSignificant) {
  // The engine reads the index count from one byte; the checker must agree with it.
  WriteDamagedPair([](auto& d, auto&) { d[17] = 1, d[18] = 0x80, d[19] = 0xFF; });
  EXPECT_TRUE(CheckRecordFileNamed("C:\\SOUND").empty());
  EXPECT_EQ(Workout(), 0);
}

// Unlike the table above, this one checks the wording of the report and does not run the engine on
// the pair.
TEST_F(DamagedFileTest, TheCheckerNamesSubtleDamage) {
  struct Damage {
    const char* what;
    Damaging apply;
    const char* problem;
  };
  const int32_t root = Root();
  const Damage damages[] = {
      {"entry count", [](auto&, auto& x) { PutInt32(x, 22, 7); }, "entries, its header says 7"},
      {"two keys swapped",
       [&](auto&, auto& x) {
         const size_t leaf = PageAt(Int32At(x, PageAt(root) + 2));
         // Exchanges the length byte and the 8 characters of the first two items, while their
         // record numbers and child pointers stay in place.
         std::swap_ranges(x.begin() + leaf + 6 + 8, x.begin() + leaf + 6 + 17, x.begin() + leaf + 6 + 17 + 8);
       },
       "out of order"},
      {"status of a record in use", [](auto& d, auto&) { PutInt32(d, 5 * kLength, 3); }, "status is not 0"},
      {"entry naming a free record",
       [&](auto&, auto& x) { PutInt32(x, PageAt(Int32At(x, PageAt(root) + 2)) + 6, 105); }, "not in use"},
      {"lost page", [](auto&, auto& x) { PutInt32(x, 0, -1), PutInt32(x, 4, 0); }, "neither in the tree nor free"},
      {"open flag", [](auto& d, auto&) { d[20] = 1; }, "openFlag"},
      {"record length 5", [](auto& d, auto&) { PutInt32(d, 12, 5); }, "record length 5"},
      {"data file longer than its records", [](auto& d, auto&) { d.resize(d.size() + 5); }, "bytes, its header needs"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    WriteDamagedPair(damage.apply);
    const auto problems = CheckRecordFileNamed("C:\\SOUND");
    // Must stop the test on an empty list, because front() below needs an element.
    ASSERT_FALSE(problems.empty());
    // Only the first problem is compared, so the checker has to report the expected one before any
    // that follow from it.
    EXPECT_NE(problems.front().find(damage.problem), std::string::npos) << problems.front();
  }
}

}  // namespace
}  // namespace karto::testing
