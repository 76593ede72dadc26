// Stepping through an index and the positioning searches, at both ends of the
// key space and after changes.
#include <algorithm>

#include "engine_fixture.h"

namespace karto::testing {
namespace {

// Steps through key indexes and searches them, checking which entry the position stands at
// afterwards. SetUp creates a pair with two indexes on keys of up to three characters, and index 1
// takes equal keys. Tests fill them through Add without storing records, since an entry is just a
// key with a record number. Next and Previous return both as one value, prefilled with -1 and "?"
// so that an untouched result shows. They do not check the status, so a test must look at dbError
// before it steps again.
class SequentialTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    file_ = Create("SEQ", 21, {{3, 1}, {3, 0}});
  }
  void Add(int index, int32_t record, const std::string& key) {
    InsertKey(file_, index, record, key);
    ASSERT_TRUE(dbOk) << dbError;
  }
  std::pair<int32_t, std::string> Next(int index = 1) {
    int32_t record = -1;
    std::string key = "?";
    NextEntry(file_, index, record, key);
    return {record, key};
  }
  std::pair<int32_t, std::string> Previous(int index = 1) {
    int32_t record = -1;
    std::string key = "?";
    PreviousEntry(file_, index, record, key);
    return {record, key};
  }
  RecordFile* file_ = nullptr;
};

using Entry = std::pair<int32_t, std::string>;

TEST_F(SequentialTest, AnEmptyIndexHasNoFirstAndNoLastEntry) {
  RewindIndex(file_, 1);
  Next();
  EXPECT_EQ(dbError, kEndOfIndex);
  Previous();
  EXPECT_EQ(dbError, kStartOfIndex);
}

TEST_F(SequentialTest, WalkingPastEitherEndReturnsToTheBoundary) {
  // 300 entries make a tree of three levels' worth of paths to step across.
  std::vector<Entry> expected;
  // Both halves of the key come from i: 27 gives "Bb", as 27 % 26 and 27 / 26 are both 1, with
  // records 973 and 1973.
  for (int i = 0; i < 300; ++i) {
    const std::string key{static_cast<char>('A' + i % 26), static_cast<char>('a' + i / 26)};
    Add(1, 1000 - i, key);
    Add(1, 2000 - i, key);  // a duplicate with a greater record number
  }
  for (char first = 'A'; first < 'A' + 26; ++first)
    for (int i = 0; i < 300; ++i)
      if ('A' + i % 26 == first) {
        const std::string key{first, static_cast<char>('a' + i / 26)};
        expected.push_back({1000 - i, key});
        expected.push_back({2000 - i, key});
      }
  // This is the order the index must keep: by key, then by record number among equal keys.
  std::sort(expected.begin(), expected.end(), [](const Entry& a, const Entry& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  RewindIndex(file_, 1);
  for (const Entry& entry : expected) {
    ASSERT_EQ(Next(), entry);
    ASSERT_TRUE(dbOk);
  }
  Next();
  EXPECT_EQ(dbError, kEndOfIndex);
  EXPECT_EQ(Next(), expected.front());  // starts again at the first entry
  RewindIndex(file_, 1);
  for (auto it = expected.rbegin(); it != expected.rend(); ++it) ASSERT_EQ(Previous(), *it);
  Previous();
  EXPECT_EQ(dbError, kStartOfIndex);
  EXPECT_EQ(Previous(), expected.back());
  // The step before left the position at the last entry, so one step forward runs off the end.
  Next();
  EXPECT_EQ(dbError, kEndOfIndex);
}

TEST_F(SequentialTest, AChangedIndexMustBePositionedAgain) {
  Add(1, 1, "A");
  Add(2, 1, "A");
  RewindIndex(file_, 1);
  RewindIndex(file_, 2);
  // An insert drops the position of the changed index alone. Stepping through index 1 is then
  // refused until a rewind or a search sets it again.
  Add(1, 2, "B");
  Next(1);
  EXPECT_EQ(dbError, kNextNotAllowed);
  Previous(1);
  EXPECT_EQ(dbError, kPreviousNotAllowed);
  EXPECT_EQ(Next(2), Entry(1, "A"));  // the other index keeps its position
  DeleteKey(file_, 1, 2, "B");
  Next(1);
  EXPECT_EQ(dbError, kNextNotAllowed);
  std::string key = "B";
  int32_t record = 0;
  // No key reaches "B", yet the failed search leaves the position behind the last entry, which is
  // why Previous then finds "A".
  FindKeyAtLeast(file_, 1, record, key);
  EXPECT_EQ(dbError, kNoKeyAtLeast);
  EXPECT_EQ(Previous(1), Entry(1, "A"));  // a search positions it again
  ClearIndex(file_, 2);
  Next(2);
  EXPECT_EQ(dbError, kNextNotAllowed);
}

TEST_F(SequentialTest, FindKeyAfterPassesOverEqualKeys) {
  Add(1, 4, "ABC");
  Add(1, 9, "ABC");
  Add(1, 5, "AB");
  Add(1, 6, "AB\x01");
  Add(1, 7, "ABD");
  Add(1, 8, "AC");
  // Key bytes compare as unsigned: 255 puts this key after "ABD", where a signed comparison would
  // put it before "AB\x01".
  Add(1, 3, "AB\xFF");
  struct Case {
    std::string key;
    uint16_t code;
    Entry found;
  };
  const Case cases[] = {
      {"ABC", 0, {7, "ABD"}},
      {"AB", 0, {6, "AB\x01"}},      // a short key: every longer key is greater
      {"AB\xFF", 0, {8, "AC"}},      // full length: the carry cuts behind it
      {"A", 0, {5, "AB"}},
      {"ABD", 0, {3, "AB\xFF"}},
      {"AC", kNoKeyAfter, {-1, "?"}},
      {"\xFF\xFF\xFF", kNoKeyAfter, {-1, "?"}},
  };
  for (const Case& c : cases) {
    int32_t record = -1;
    std::string key = c.key;
    FindKeyAfter(file_, 1, record, key);
    EXPECT_EQ(dbError, c.code) << c.key;
    if (c.code == 0) {
      EXPECT_EQ(Entry(record, key), c.found) << c.key;
    }
  }
  // No greater key than three characters 255: the index is left at the boundary.
  std::string top = "\xFF\xFF\xFF";
  int32_t record = 0;
  FindKeyAfter(file_, 1, record, top);
  EXPECT_EQ(Next(), Entry(5, "AB"));
}

TEST_F(SequentialTest, FindKeyBelowAndFindNearestKey) {
  Add(1, 1, "A");
  Add(1, 2, "AB");
  Add(1, 3, "C");
  Add(1, 4, "C");
  struct Case {
    std::string key;
    uint16_t code;
    Entry found;
  };
  // Equal keys are passed over together: below "C" comes "AB", while below "D" comes the "C" with
  // the greater record number, 4.
  for (const Case& c : {Case{"B", 0, {2, "AB"}}, Case{"A", kNoKeyBelow, {}}, Case{"D", 0, {4, "C"}},
                        Case{"C", 0, {2, "AB"}}, Case{"AB", 0, {1, "A"}}}) {
    int32_t record = -1;
    std::string key = c.key;
    FindKeyBelow(file_, 1, record, key);
    EXPECT_EQ(dbError, c.code) << c.key;
    if (c.code == 0) {
      EXPECT_EQ(Entry(record, key), c.found) << c.key;
    }
  }
  struct Nearest {
    std::string key;
    int32_t record;
    int direction;
    uint16_t code;
    Entry found;
  };
  // The record number is part of what is searched for. "C" with record 2 is not stored, so
  // direction 1 gives "C" with 3 and direction -1 gives "AB" with 2. Direction 0 accepts an exact
  // match only.
  for (const Nearest& c : {Nearest{"C", 3, 0, 0, {3, "C"}}, Nearest{"C", 2, 1, 0, {3, "C"}},
                           Nearest{"C", 2, -1, 0, {2, "AB"}}, Nearest{"B", 0, 0, kNoNearestKey, {}},
                           Nearest{"D", 0, 1, kEndOfIndex, {}}, Nearest{"0", 0, -1, kStartOfIndex, {}},
                           Nearest{"C", 9, -1, 0, {4, "C"}}}) {
    int32_t record = c.record;
    std::string key = c.key;
    FindNearestKey(file_, 1, record, key, c.direction);
    EXPECT_EQ(dbError, c.code) << c.key << c.record << c.direction;
    if (c.code == 0) {
      EXPECT_EQ(Entry(record, key), c.found) << c.key << c.record << c.direction;
    }
  }
  // Stepping goes on from where the search left the position.
  int32_t record = 2;
  std::string key = "C";
  // Lands on "AB" with record 2, the last entry before the one asked for, so the next step reaches
  // "C" with 3.
  FindNearestKey(file_, 1, record, key, -1);
  EXPECT_EQ(Next(), Entry(3, "C"));
}

}  // namespace
}  // namespace karto::testing
