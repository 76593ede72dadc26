// Walking a whole index page by page: the same entries in the same order as
// stepping, while the visitor changes another index of the pair through a cache
// too small to keep the walked pages; an index spread over several runs the walk
// reads ahead, whole or cut short under the walk; early ends, empty indexes and
// bad numbers.
#include "engine/index_walk.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "engine/structure_check.h"
#include "engine_fixture.h"

namespace karto::testing {
namespace {

using Entry = std::pair<std::string, int32_t>;

class IndexWalkTest : public EngineTest {
 protected:
  int CacheBuffers() const override { return kMinPageBuffers; }
  void SetUp() override {
    EngineTest::SetUp();
    file_ = Create("WALK", 21, {{4, 1}, {4, 1}});
  }
  std::vector<Entry> Stepped(int index) {
    const std::vector<Entry> entries = SteppedEntries(file_, index);
    EXPECT_EQ(dbError, kEndOfIndex);
    return entries;
  }
  RecordFile* file_ = nullptr;
};

TEST_F(IndexWalkTest, VisitsWhatSteppingVisitsWhileAnotherIndexChanges) {
  // Random keys from a small alphabet: many equal keys, a tree of several levels.
  std::mt19937 random(7);
  const std::vector<uint8_t> bytes(21, 0);
  for (int i = 0; i < 4000; ++i) {
    std::string key;
    for (int c = 0, length = 1 + static_cast<int>(random() % 4); c < length; ++c)
      key += static_cast<char>('A' + random() % 6);
    int32_t record = 0;
    InsertRecord(file_, record, bytes.data());
    InsertKey(file_, 1, record, key);
    ASSERT_TRUE(dbOk) << dbError;
  }
  const std::vector<Entry> expected = Stepped(1);
  ASSERT_EQ(expected.size(), 4000u);

  // Positioned on the third entry before the walk, the index goes on from there.
  int32_t record = 0;
  std::string key;
  RewindIndex(file_, 1);
  for (int i = 0; i < 3; ++i) NextEntry(file_, 1, record, key);

  std::vector<Entry> walked;
  WalkIndex(file_, 1, [&](std::string_view k, int32_t r) {
    walked.emplace_back(std::string(k), r);
    InsertKey(file_, 2, r, k);  // takes cache buffers from the walked index
    return dbOk;
  });
  ASSERT_TRUE(dbOk) << dbError;
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(Stepped(2), expected);
  NextEntry(file_, 1, record, key);
  EXPECT_EQ(Entry(key, record), expected[3]);
  CloseRecordFile(file_);
  EXPECT_TRUE(CheckRecordFileNamed("C:\\WALK").empty());
}

TEST_F(IndexWalkTest, ReadsAheadOverSeveralRunsAndMeetsAFileCutShortWithTheDamageCode) {
  // Keys of 30 characters in two indexes: frames of 4,848 bytes, so 30,000 keys
  // fill some 700 pages, a few megabytes of file.
  RecordFile* wide = Create("WIDE", 21, {{30, 0}, {30, 0}});
  const std::vector<uint8_t> bytes(21, 0);
  constexpr int kKeys = 30000;
  for (int i = 0; i < kKeys; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "%030d", static_cast<int>((static_cast<int64_t>(i) * 7919) % kKeys));
    int32_t record = 0;
    InsertRecord(wide, record, bytes.data());
    InsertKey(wide, 1, record, key);
    ASSERT_TRUE(dbOk) << dbError;
  }
  FlushRecordFile(wide);
  const std::vector<Entry> expected = SteppedEntries(wide, 1);
  ASSERT_EQ(expected.size(), static_cast<size_t>(kKeys));
  ASSERT_GT(HostBytes("WIDE.IDX").size(), 3u << 20);

  const struct {
    const char* what;
    bool cut;
  } cases[] = {{"the whole file", false}, {"the file cut to half a third of the way", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Entry> walked;
    WalkIndex(wide, 1, [&](std::string_view k, int32_t r) {
      walked.emplace_back(std::string(k), r);
      if (c.cut && walked.size() == kKeys / 3) {
        const off_t size = static_cast<off_t>(HostBytes("WIDE.IDX").size());
        EXPECT_EQ(::truncate(Host("WIDE.IDX").c_str(), size / 2), 0);
      }
      return true;
    });
    if (!c.cut) {
      EXPECT_TRUE(dbOk) << dbError;
      EXPECT_EQ(walked, expected);
      continue;
    }
    EXPECT_EQ(dbError, kIndexPageDamaged);
    ASSERT_LT(walked.size(), expected.size());
    EXPECT_TRUE(std::equal(walked.begin(), walked.end(), expected.begin()));
  }
}

TEST_F(IndexWalkTest, EndsWhenTheVisitorSaysSoAndOnEmptyOrUnknownIndexes) {
  int visits = 0;
  const auto count = [&](std::string_view, int32_t) { return ++visits < 10; };
  WalkIndex(file_, 1, count);
  EXPECT_TRUE(dbOk);
  EXPECT_EQ(visits, 0);
  for (int32_t record = 1; record <= 500; ++record) InsertKey(file_, 1, record, std::to_string(record));
  WalkIndex(file_, 1, count);
  EXPECT_TRUE(dbOk);
  EXPECT_EQ(visits, 10);
  for (const int index : {0, 3}) {
    WalkIndex(file_, index, count);
    EXPECT_EQ(dbError, kBadIndexNext) << index;
  }
}

}  // namespace
}  // namespace karto::testing
