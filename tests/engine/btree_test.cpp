// Index layout on disk and the exact shape of the trees after splits,
// redistribution, borrowing and merges.
#include <cstdio>
#include <functional>

#include "engine/structure_check.h"
#include "engine_fixture.h"

namespace karto::testing {
namespace {

// Zero padding makes byte order equal numeric order for 0 to 9999: "K0099" sorts before "K0100".
// The five characters fit the fixture's key length of 8, so neither cutting nor refusal comes into
// play.
std::string Key(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "K%04d", n);
  return text;
}

// The tests change the tree through Insert and Delete, then look at its stored form: Header()
// flushes and takes a copy of the file, and Page() reads from that copy. After a change Header()
// has to run again before Page(), or the old pages are examined.
class BtreeTest : public EngineTest {
 protected:
  static constexpr int kKeyLength = 8;
  // 62 * 8 + 564 = 1060 bytes. With a single index a frame is just one page of it, so page n
  // starts at n * 1060.
  static constexpr int32_t kFrame = 62 * kKeyLength + 564;

  void SetUp() override {
    EngineTest::SetUp();
    // One index that refuses duplicates, so a key alone identifies its entry.
    file_ = Create("TREE", 21, {{kKeyLength, 0}});
  }

  // The number serves as both key and record. A failed ASSERT leaves only this helper; the calling
  // test goes on.
  void Insert(int n) {
    InsertKey(file_, 1, n, Key(n));
    ASSERT_TRUE(dbOk) << dbError << " inserting " << n;
  }
  void Delete(int n) {
    DeleteKey(file_, 1, n, Key(n));
    ASSERT_TRUE(dbOk) << dbError << " deleting " << n;
  }

  // Header and pages as they are on disk after a flush.
  StoredIndex Header() {
    // Changed pages may still be only in the cache, so they must be flushed before the host file
    // is read.
    FlushRecordFile(file_);
    EXPECT_TRUE(dbOk);
    bytes_ = HostBytes("TREE.IDX");
    return IndexHeaderAt(bytes_, 0);
  }
  StoredPage Page(int32_t page) const { return PageAt(bytes_, kFrame, 0, kKeyLength, page); }

  std::vector<std::string> Walk() {
    std::vector<std::string> keys;
    RewindIndex(file_, 1);
    int32_t record = 0;
    std::string key;
    // The loop stops at any error, so the check after it tells the normal end of the index from a
    // walk that broke off.
    for (NextEntry(file_, 1, record, key); dbOk; NextEntry(file_, 1, record, key)) keys.push_back(key);
    EXPECT_EQ(dbError, kEndOfIndex);
    return keys;
  }

  // A root with two leaves of `left` and `right` items: keys 10, 20, 30, ...
  // (room between them for more); the median 320 separates the two leaves.
  void BuildTwoLeaves(int left, int right) {
    // The 63rd insert splits the root leaf: 10 to 310 stay left, 320 goes up, 330 to 630 go right,
    // 31 items each. Both arguments must therefore lie between 31 and 62. Fillers such as 11, 21
    // and up to 311 stay below 320, and 331 to 631 stay above it, so neither loop moves the
    // separator.
    for (int i = 1; i <= 63; ++i) Insert(i * 10);
    for (int i = 0; i < left - 31; ++i) Insert(11 + i * 10);
    for (int i = 0; i < right - 31; ++i) Insert(331 + i * 10);
  }

  RecordFile* file_ = nullptr;
  std::vector<uint8_t> bytes_;
};

// Pages with the same number, one per index, lie side by side in a frame: 62 * 12 + 564 = 1308
// bytes for the first index and 62 * 30 + 564 = 2424 for the second, 3732 together.
TEST_F(EngineTest, PageSizesAndFrameOffsetsOnDisk) {
  RecordFile* file = Create("FRAME", 21, {{12, 0}, {30, 1}});
  InsertKey(file, 2, 9, "ONLY");
  CloseRecordFile(file);
  ASSERT_TRUE(dbOk);
  const auto bytes = HostBytes("FRAME.IDX");
  // Frame 0 holds the headers and frame 1 holds page 1. The first index has its place in frame 1
  // too, although it is empty and its root is 0.
  ASSERT_EQ(bytes.size(), 2u * 3732);
  const StoredIndex first = IndexHeaderAt(bytes, 0);
  const StoredIndex second = IndexHeaderAt(bytes, 1308);
  EXPECT_EQ(first.pageSize, 1308);
  EXPECT_EQ(first.rootPage, 0);
  EXPECT_EQ(second.pageSize, 2424);
  EXPECT_TRUE(second.duplicates);
  EXPECT_EQ(second.rootPage, 1);
  EXPECT_EQ(second.entryCount, 1);
  const StoredPage page = PageAt(bytes, 3732, 1308, 30, 1);
  ASSERT_EQ(page.items.size(), 1u);
  EXPECT_EQ(page.items[0].key, "ONLY");
  EXPECT_EQ(page.items[0].record, 9);
  // A child number of 0 marks a leaf; page 0 is the header's place and can't be a child.
  EXPECT_EQ(page.child0, 0);

  // The key length is found again from the stored page size.
  file = Open("FRAME");
  ASSERT_TRUE(dbOk);
  // (1308 - 564) / 62 = 12, so 13 characters must be refused and 12 accepted. The pair of calls
  // pins the length exactly.
  InsertKey(file, 1, 1, std::string(13, 'x'));
  EXPECT_EQ(dbError, kKeyTooLong);
  InsertKey(file, 1, 1, std::string(12, 'x'));
  EXPECT_TRUE(dbOk);
  CloseRecordFile(file);
}

TEST_F(BtreeTest, TheSixtyThirdKeySplitsTheRoot) {
  // A page has room for 62 items, so up to here the root is a single leaf.
  for (int i = 1; i <= 62; ++i) Insert(i);
  StoredIndex header = Header();
  EXPECT_EQ(header.rootPage, 1);
  EXPECT_EQ(header.slotsUsed, 1);
  EXPECT_EQ(Page(1).items.size(), 62u);
  Insert(63);
  header = Header();
  // The old leaf, its new right sibling and a new root. The median, 32 of 63, moves up and is in
  // neither leaf.
  EXPECT_EQ(header.slotsUsed, 3);
  EXPECT_EQ(header.entryCount, 63);
  const StoredPage root = Page(header.rootPage);
  ASSERT_EQ(root.items.size(), 1u);
  EXPECT_EQ(root.items[0].key, Key(32));
  EXPECT_EQ(Page(root.child0).items.size(), 31u);
  EXPECT_EQ(Page(root.child0).items.back().key, Key(31));
  EXPECT_EQ(Page(root.items[0].child).items.size(), 31u);
  EXPECT_EQ(Page(root.items[0].child).items.front().key, Key(33));
}

TEST_F(BtreeTest, AFullPageSharesWithARightNeighbourOfSixtyOne) {
  BuildTwoLeaves(62, 61);
  StoredIndex header = Header();
  ASSERT_EQ(header.slotsUsed, 3);
  EXPECT_EQ(Page(Page(header.rootPage).child0).items.size(), 62u);
  // The left leaf would hold 63, which with the separator and the right leaf's 61 makes 125
  // entries. Shared as 62 + 1 + 62, the 63rd in order, 311, becomes the separator and 320 moves
  // down to the right.
  Insert(12);  // into the full left leaf
  header = Header();
  EXPECT_EQ(header.slotsUsed, 3);  // no page allocated
  const StoredPage root = Page(header.rootPage);
  ASSERT_EQ(root.items.size(), 1u);
  const StoredPage left = Page(root.child0), right = Page(root.items[0].child);
  EXPECT_EQ(left.items.size(), 62u);
  EXPECT_EQ(right.items.size(), 62u);
  EXPECT_NE(root.items[0].key, Key(320));
  EXPECT_LT(left.items.back().key, root.items[0].key);
  EXPECT_LT(root.items[0].key, right.items.front().key);
  EXPECT_EQ(Walk().size(), 125u);
}

TEST_F(BtreeTest, AFullLastChildBesideAFullLeftNeighbourSplits) {
  BuildTwoLeaves(62, 62);
  Insert(333);  // into the full right leaf, the parent's last child
  const StoredIndex header = Header();
  // One page more than before: 63 items become 31 + 1 + 31, and the median joins the existing
  // root, which then has three children.
  EXPECT_EQ(header.slotsUsed, 4);
  const StoredPage root = Page(header.rootPage);
  ASSERT_EQ(root.items.size(), 2u);
  EXPECT_EQ(Page(root.child0).items.size(), 62u);  // the left neighbour's room stays unused
  EXPECT_EQ(Page(root.items[0].child).items.size(), 31u);
  EXPECT_EQ(Page(root.items[1].child).items.size(), 31u);
}

TEST_F(BtreeTest, AnUnderflowBorrowsHalfTheNeighboursSurplus) {
  BuildTwoLeaves(31, 40);
  // 31 is the least a leaf here may hold. The 30 + 40 items even out at 35 each: the left gains
  // the separator and four items, the right loses five.
  Delete(10);  // left leaf 30, right neighbour 40: k = 5
  const StoredIndex header = Header();
  const StoredPage root = Page(header.rootPage);
  ASSERT_EQ(root.items.size(), 1u);
  const StoredPage left = Page(root.child0), right = Page(root.items[0].child);
  EXPECT_EQ(left.items.size(), 35u);
  EXPECT_EQ(right.items.size(), 35u);
  // The old separator came down as the left's 31st item; the right's 5th went up.
  EXPECT_EQ(left.items[30].key, Key(320));
  EXPECT_EQ(root.items[0].key, Key(350));  // right: 330 331 340 341 350 351 ...
  EXPECT_EQ(right.items.front().key, Key(351));
}

TEST_F(BtreeTest, AnUnderflowFromTheLastChildBorrowsFromTheLeft) {
  BuildTwoLeaves(40, 31);
  // The mirror image: 280, 290, 300 and 310 move right in front of the old separator 320, which
  // lands at position 4, and 270 goes up in its place.
  Delete(330);  // right leaf (last child) 30, left neighbour 40: k = 5
  const StoredIndex header = Header();
  const StoredPage root = Page(header.rootPage);
  const StoredPage left = Page(root.child0), right = Page(root.items[0].child);
  EXPECT_EQ(left.items.size(), 35u);
  EXPECT_EQ(right.items.size(), 35u);
  EXPECT_EQ(right.items[4].key, Key(320));
  EXPECT_LT(left.items.back().key, root.items[0].key);
  EXPECT_LT(root.items[0].key, right.items.front().key);
}

TEST_F(BtreeTest, MergingIntoOneFullPageReleasesTheRightPageAndTheRoot) {
  BuildTwoLeaves(31, 31);
  // 310 takes the separator's place, leaving 30 on the left. The right neighbour has only 31 and
  // can't spare any, so 30 + 1 + 31 = 62 fill one page and the root is left without items.
  Delete(320);  // the separator: replaced by its predecessor, then the leaf merges
  const StoredIndex header = Header();
  EXPECT_EQ(header.rootPage, 1);
  EXPECT_EQ(header.entryCount, 62);
  EXPECT_EQ(Page(1).items.size(), 62u);
  EXPECT_EQ(header.freeCount, 2);
  EXPECT_EQ(header.freeHead, 3);  // the old root, released last
  // A free page starts with the number of the next free one, and -1 ends the chain: 3, then 2,
  // then the end.
  EXPECT_EQ(Int32At(bytes_, 3 * kFrame), 2);
  EXPECT_EQ(Int32At(bytes_, 2 * kFrame), -1);
  // Page 1 is full, so this insert splits it and uses both free pages, one for the right leaf and
  // one for the new root.
  Insert(5);  // takes the free pages again before growing
  Insert(6);
  EXPECT_EQ(Header().slotsUsed, 3);
}

TEST_F(BtreeTest, TheLastDeleteReleasesTheRoot) {
  Insert(1);
  Delete(1);
  StoredIndex header = Header();
  // Root 0 means an empty index; the page itself goes on the free list, from which the next insert
  // takes it back.
  EXPECT_EQ(header.rootPage, 0);
  EXPECT_EQ(header.entryCount, 0);
  EXPECT_EQ(header.freeHead, 1);
  EXPECT_EQ(header.freeCount, 1);
  Insert(2);
  header = Header();
  EXPECT_EQ(header.rootPage, 1);
  EXPECT_EQ(header.freeCount, 0);
  EXPECT_EQ(header.freeHead, -1);
}

TEST_F(BtreeTest, ClearIndexStartsAgainAtPageOne) {
  for (int i = 1; i <= 200; ++i) Insert(i);
  // The 200 keys took several pages. Clearing resets the page count instead of putting them on the
  // free list, so the next insert gets page 1 and one slot is in use.
  ClearIndex(file_, 1);
  ASSERT_TRUE(dbOk);
  EXPECT_EQ(IndexEntryCount(file_, 1), 0);
  EXPECT_TRUE(Walk().empty());
  Insert(7);
  const StoredIndex header = Header();
  EXPECT_EQ(header.rootPage, 1);
  EXPECT_EQ(header.slotsUsed, 1);
  EXPECT_EQ(Walk(), std::vector<std::string>{Key(7)});
}

// The first index allows duplicates, the second doesn't. The first one's order is A, AB\x01, ABC
// (3), ABC (7), B, abc, \xFF: bytes compare as unsigned, and equal keys follow their record
// numbers.
TEST_F(EngineTest, LookupsWithDuplicatesAndTheKeyOrder) {
  RecordFile* file = Create("DUPS", 21, {{30, 1}, {30, 0}});
  for (const auto& [record, key] : std::vector<std::pair<int32_t, std::string>>{
           {7, "ABC"}, {3, "ABC"}, {1, "A"}, {2, "B"}, {4, "abc"}, {5, "\xFF"}, {6, "AB\x01"}}) {
    InsertKey(file, 1, record, key);
    InsertKey(file, 2, record, key);
    // Only the second ABC, record 3, may be refused, and only by index 2, whose insert ran last.
    // The counts of 7 and 6 at the end confirm this.
    ASSERT_TRUE(dbOk || (dbError == kDuplicateKey && key == "ABC")) << dbError;
  }
  int32_t record = 0;
  FindExactKey(file, 1, record, "ABC");
  // Record 7 went in first, but the lowest number among equal keys is found.
  EXPECT_EQ(record, 3);
  FindExactKey(file, 2, record, "ABC");
  EXPECT_EQ(record, 7);  // the second ABC was refused there
  FindExactKey(file, 1, record, "AB");
  EXPECT_EQ(dbError, kKeyNotFound);
  EXPECT_TRUE(KeyEntryExists(file, 1, 7, "ABC"));
  EXPECT_FALSE(KeyEntryExists(file, 1, 8, "ABC"));
  EXPECT_TRUE(KeyEntryExists(file, 2, 99, "ABC"));  // without duplicates the number is not compared
  EXPECT_FALSE(KeyEntryExists(file, 1, 1, "a"));

  // A prefix sorts before its longer forms, so AB leads to AB\x01; capitals sort before small
  // letters, so C leads to abc. The key goes in as the search text and comes back as the key
  // found.
  struct AtLeast {
    const char* search;
    const char* found;
    int32_t record;
  };
  for (const AtLeast& c : {AtLeast{"AB", "AB\x01", 6}, AtLeast{"ABC", "ABC", 3}, AtLeast{"ABD", "B", 2},
                           AtLeast{"C", "abc", 4}, AtLeast{"", "A", 1}}) {
    std::string key = c.search;
    FindKeyAtLeast(file, 1, record, key);
    EXPECT_TRUE(dbOk) << c.search;
    EXPECT_EQ(key, c.found) << c.search;
    EXPECT_EQ(record, c.record) << c.search;
  }
  // Longer than the last key \xFF and beginning with it, so it sorts after every entry.
  std::string beyond = "\xFF\x01";
  FindKeyAtLeast(file, 1, record, beyond);
  EXPECT_EQ(dbError, kNoKeyAtLeast);
  EXPECT_EQ(IndexEntryCount(file, 1), 7);
  EXPECT_EQ(IndexEntryCount(file, 2), 6);
  CloseRecordFile(file);
}

TEST_F(EngineTest, KeyLengthsDuplicatesAndMissingEntries) {
  RecordFile* file = Create("KEYS", 21, {{12, 0}, {30, 1}});
  // An overlong key is refused by this index without duplicates, but cut by the one that allows
  // them.
  InsertKey(file, 1, 1, std::string(13, 'A'));
  EXPECT_EQ(dbError, kKeyTooLong);
  const std::string longKey(40, 'L');
  InsertKey(file, 2, 1, longKey);  // cut to 30
  EXPECT_TRUE(dbOk);
  int32_t record = 0;
  FindExactKey(file, 2, record, longKey.substr(0, 30));
  EXPECT_EQ(record, 1);
  std::string key;
  RewindIndex(file, 2);
  NextEntry(file, 2, record, key);
  EXPECT_EQ(key, longKey.substr(0, 30));
  InsertKey(file, 2, 7, "ABC");
  // Even with duplicates allowed, the pair of key and record must be unique; the same key with
  // record 8 is accepted below.
  InsertKey(file, 2, 7, "ABC");
  EXPECT_EQ(dbError, kDuplicateKey);
  InsertKey(file, 2, 8, "ABC");
  EXPECT_TRUE(dbOk);
  InsertKey(file, 1, 1, "ABC");
  InsertKey(file, 1, 2, "ABC");
  EXPECT_EQ(dbError, kDuplicateKey);
  // The record must match as well as the key, or nothing is deleted.
  DeleteKey(file, 2, 9, "ABC");
  EXPECT_EQ(dbError, kDeleteKeyNotFound);
  DeleteKey(file, 2, 8, "ABC");
  EXPECT_TRUE(dbOk);
  EXPECT_EQ(IndexEntryCount(file, 2), 2);
  CloseRecordFile(file);
}

TEST_F(EngineTest, IndexNumbersOutsideTheFileGiveOneCodePerOperation) {
  RecordFile* file = Create("RANGE", 21, {{4, 0}});
  int32_t record = 0;
  std::string key = "A";
  // The file has one index, so 0, 2 and 11 are all out of range. The calls are wrapped in lambdas
  // so that each runs in the loop, right before its code is checked.
  const std::pair<std::function<void()>, uint16_t> cases[] = {
      {[&] { IndexEntryCount(file, 2); }, 10167},
      {[&] { FindKeyBelow(file, 2, record, key); }, 10168},
      {[&] { FindNearestKey(file, 0, record, key, 1); }, 10170},
      {[&] { RewindIndex(file, 2); }, 10171},
      {[&] { NextEntry(file, 2, record, key); }, 10172},
      {[&] { PreviousEntry(file, 2, record, key); }, 10173},
      {[&] { FindExactKey(file, 2, record, key); }, 10174},
      {[&] { FindKeyAtLeast(file, 2, record, key); }, 10175},
      {[&] { KeyEntryExists(file, 2, record, key); }, 10176},
      {[&] { FindKeyAfter(file, 2, record, key); }, 10177},
      {[&] { InsertKey(file, 0, record, key); }, 10178},
      {[&] { DeleteKey(file, 2, record, key); }, 10179},
      {[&] { ClearIndex(file, 11); }, 10179},
  };
  for (const auto& [operation, code] : cases) {
    operation();
    EXPECT_FALSE(dbOk);
    EXPECT_EQ(dbError, code);
  }
  CloseRecordFile(file);
}

TEST_F(EngineTest, ThePageCacheNeedsEightBuffers) {
  EXPECT_EQ(InitPageCache(7), 0);
  EXPECT_EQ(dbError, kTooFewPageBuffers);
  RecordFile* file = Create("NOCACHE", 21, {{4, 0}});
  // Creating the file works without a cache. The refused insert leaves nothing behind, or the same
  // key would be a duplicate in the retry below.
  InsertKey(file, 1, 1, "A");
  EXPECT_EQ(dbError, kTooFewPageBuffers);  // no cache, no index work
  EXPECT_EQ(InitPageCache(8), 8);
  EXPECT_TRUE(dbOk);
  InsertKey(file, 1, 1, "A");
  EXPECT_TRUE(dbOk);
  CloseRecordFile(file);
}

// Global because the injector is a plain function without captures. It returns 0, so the
// operations it counts go ahead.
int readsSeen = 0;
uint16_t CountReads(dos::Operation operation, dos::Handle) {
  if (operation == dos::Operation::kRead) ++readsSeen;
  return 0;
}

// The page memory is counted in pages of the largest size; smaller pages take
// only their own size, so room for 8 large pages holds a whole index of 16 small
// ones and a second walk through it reads nothing.
TEST_F(EngineTest, ThePageMemoryHoldsMoreSmallPagesThanLargeOnes) {
  ASSERT_EQ(InitPageCache(kMinPageBuffers), kMinPageBuffers);
  RecordFile* file = Create("SMALL", 21, {{4, 1}});
  for (int i = 1; i <= 700; ++i) InsertKey(file, 1, i, "K" + std::to_string(i % 97));
  FlushRecordFile(file);
  ASSERT_TRUE(dbOk) << dbError;
  // These two conditions give the test its meaning: more pages than the buffer count, yet few
  // enough bytes to fit the memory of that many largest pages.
  ASSERT_GT(file->sections[1].slotsUsed, kMinPageBuffers);
  ASSERT_LE(file->sections[1].slotsUsed * PageSize(4), kMinPageBuffers * kMaxPageSize);
  for (int walk = 0; walk < 2; ++walk) {
    // Reset for each walk, so the first may read pages in and only the second one's count remains
    // for the final check.
    readsSeen = 0;
    dos::SetFaultInjector(CountReads);
    int32_t record = 0, seen = 0;
    std::string key;
    RewindIndex(file, 1);
    for (NextEntry(file, 1, record, key); dbOk; NextEntry(file, 1, record, key)) ++seen;
    dos::SetFaultInjector(nullptr);
    EXPECT_EQ(seen, 700);
  }
  EXPECT_EQ(readsSeen, 0) << "the second walk";
  CloseRecordFile(file);
}

uint16_t EveryWriteFails(dos::Operation operation, dos::Handle) {
  return operation == dos::Operation::kWrite ? dos::kNotReady : 0;
}

// A changed page whose write-back fails stays changed in its buffer, so a later
// flush still gets it to the disk.
TEST_F(EngineTest, APageThatCannotBeWrittenBackIsNotLost) {
  ASSERT_EQ(InitPageCache(8), 8);
  RecordFile* file = Create("EVICT", 21, {{8, 0}});
  const std::vector<uint8_t> record(21, 0);
  // 7 and 2000 have no common factor, so i * 7 % 2000 yields each key once, scattered over the
  // tree. Record i + 1 gets the key of step i, which the last loop checks.
  for (int i = 0; i < 2000; ++i) {
    int32_t number = 0;
    InsertRecord(file, number, record.data());
    InsertKey(file, 1, number, Key(i * 7 % 2000));
  }
  ASSERT_TRUE(dbOk);
  dos::SetFaultInjector(EveryWriteFails);
  int failures = 0;
  // 2000 entries need at least 33 pages, more than the cache holds, so lookups must evict changed
  // pages, and a failed write-back makes the lookup fail.
  for (int i = 0; i < 2000; ++i) {
    int32_t record = 0;
    FindExactKey(file, 1, record, Key(i));
    if (!dbOk) {
      EXPECT_EQ(dbError, kDriveNotReady);
      ++failures;
    }
  }
  // Writes must work again before the close, which has to bring the retained pages to the disk.
  dos::SetFaultInjector(nullptr);
  // Without a single failure no write-back would have been tried, and the test would show nothing.
  EXPECT_GT(failures, 0);
  CloseRecordFile(file);
  ASSERT_TRUE(dbOk) << dbError;
  const auto problems = CheckRecordFileNamed("C:\\EVICT");
  // The streamed part is evaluated only when the check fails, so front() isn't called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  file = Open("EVICT");
  for (int i = 0; i < 2000; ++i) {
    int32_t record = 0;
    FindExactKey(file, 1, record, Key(i * 7 % 2000));
    ASSERT_EQ(record, i + 1);
  }
  CloseRecordFile(file);
}

// Two pairs share a small cache, their pages evicting each other: closing one
// drops its pages and writes its changed ones, a cache set up anew while the other
// stays open takes over none of the old pages, and every entry reaches the disk.
TEST_F(EngineTest, PairsSharingTheCacheEachWriteTheirOwnPages) {
  ASSERT_EQ(InitPageCache(8), 8);
  RecordFile* first = Create("FIRST", 21, {{8, 0}});
  RecordFile* second = Create("SECOND", 21, {{8, 0}});
  const std::vector<uint8_t> record(21, 0);
  const auto insert = [&](RecordFile* file, int n) {
    int32_t number = 0;
    InsertRecord(file, number, record.data());
    InsertKey(file, 1, number, Key(n));
    ASSERT_TRUE(dbOk) << dbError;
  };
  // Taking turns makes the two files compete for the same buffers. 7 and 3 share no factor with
  // 1000, so each file gets every key from 0 to 999 once, in scattered order.
  for (int i = 0; i < 1000; ++i) {
    insert(first, i * 7 % 1000);
    insert(second, i * 3 % 1000);
  }
  CloseRecordFile(first);
  ASSERT_TRUE(dbOk) << dbError;
  for (int i = 1000; i < 1500; ++i) insert(second, i);
  // The second file is still open and may have changed pages in the old cache; the final count of
  // 2000 requires that they were written and not dropped.
  ASSERT_EQ(InitPageCache(8), 8);
  for (int i = 1500; i < 2000; ++i) insert(second, i);
  CloseRecordFile(second);
  ASSERT_TRUE(dbOk) << dbError;
  for (const auto& [name, entries] : {std::pair{"FIRST", 1000}, std::pair{"SECOND", 2000}}) {
    const auto problems = CheckRecordFileNamed(std::string("C:\\") + name);
    EXPECT_TRUE(problems.empty()) << name << ": " << problems.front();
    RecordFile* file = Open(name);
    ASSERT_TRUE(dbOk) << name << ": " << dbError;
    EXPECT_EQ(IndexEntryCount(file, 1), entries) << name;
    CloseRecordFile(file);
  }
}

}  // namespace
}  // namespace karto::testing
