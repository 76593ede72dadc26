// Filling an index with the builder: the same index whether the entries fit the
// builder's memory or are spilled as sorted runs to a temporary file and merged,
// with equal keys refused the same way; a temporary file that cannot be made loses
// nothing, and none is left behind.
#include "catalogue/index_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/btree.h"
#include "engine/status.h"
#include "tests/engine/engine_fixture.h"

namespace karto::testing {
namespace {

namespace fs = std::filesystem;
using Entry = std::pair<std::string, int32_t>;

class IndexBuilderTest : public EngineTest {
 protected:
  // A file of `records` records with one index, which allows equal keys or not.
  RecordFile* Table(int32_t records, bool duplicates) {
    RecordFile* file = Create("BUILT", 21, {{12, static_cast<uint8_t>(duplicates ? 1 : 0)}});
    const std::vector<uint8_t> record(21, 0);
    for (int32_t i = 0; i < records; ++i) {
      int32_t number = 0;
      InsertRecord(file, number, record.data());
    }
    return file;
  }
  // Keys out of order, every fifth one seen before; a third of them longer than
  // eight characters and alike in the first eight.
  static std::string KeyOf(int32_t record) {
    const uint32_t value = static_cast<uint32_t>(record % 5 == 0 ? record / 5 : record) * 2654435761u % 1000;
    return (value % 3 == 0 ? "KEYSHEAD" : "K") + std::to_string(value);
  }
  // Begins filling index 1 of file, with runs of runLimit entries spilled to directory.
  static bool BeginSpilling(IndexBuilder& builder, RecordFile* file, size_t runLimit, const std::string& directory) {
    builder.SetRunLimit(runLimit);
    builder.SetSpillDirectory(directory);
    return builder.Begin(file, 1);
  }
  std::string spill_ = Host("spill");
};

struct Limit {
  const char* name;
  size_t runLimit;
};

TEST_F(IndexBuilderTest, SpilledRunsGiveTheSameIndexAsOneBatchInMemory) {
  constexpr int32_t kRecords = 300;
  fs::create_directories(spill_);
  for (const bool duplicates : {true, false}) {
    std::vector<Entry> expected, expectedRefused;
    std::map<std::string, int32_t> first;
    for (int32_t record = 1; record <= kRecords; ++record) {
      const auto [at, fresh] = first.emplace(KeyOf(record), record);
      if (duplicates || fresh)
        expected.emplace_back(KeyOf(record), record);
      else
        expectedRefused.emplace_back(KeyOf(record), record);
    }
    std::sort(expected.begin(), expected.end());
    for (const Limit& limit : {Limit{"in memory", IndexBuilder::kDefaultRunLimit}, Limit{"runs of 7", 7},
                               Limit{"runs of 1", 1}, Limit{"one run and a rest", kRecords - 1}}) {
      SCOPED_TRACE(std::string(limit.name) + (duplicates ? ", equal keys allowed" : ", unique"));
      RecordFile* file = Table(kRecords, duplicates);
      IndexBuilder builder;
      ASSERT_TRUE(BeginSpilling(builder, file, limit.runLimit, spill_));
      // Added in descending record order, so every run is out of order.
      for (int32_t record = kRecords; record >= 1; --record) builder.Add(KeyOf(record), record);
      std::vector<Entry> refused;
      ASSERT_TRUE(builder.Finish([&](std::string_view key, int32_t record) { refused.emplace_back(key, record); }))
          << dbError;
      EXPECT_EQ(SteppedEntries(file, 1), expected);
      std::sort(refused.begin(), refused.end());
      std::sort(expectedRefused.begin(), expectedRefused.end());
      EXPECT_EQ(refused, expectedRefused);
      EXPECT_TRUE(fs::is_empty(spill_)) << "a temporary file was left behind";
      CloseRecordFile(file);
      fs::remove(Host("BUILT.DAT"));
      fs::remove(Host("BUILT.IDX"));
    }
  }
}

TEST_F(IndexBuilderTest, EqualKeysInAUniqueIndexFailTheSpilledBuildWithoutAHandler) {
  fs::create_directories(spill_);
  RecordFile* file = Table(20, false);
  IndexBuilder builder;
  ASSERT_TRUE(BeginSpilling(builder, file, 3, spill_));
  for (int32_t record = 1; record <= 20; ++record) builder.Add("SAME", record);
  EXPECT_FALSE(builder.Finish());
  EXPECT_EQ(dbError, kDuplicateKey);
  EXPECT_EQ(IndexEntryCount(file, 1), 0);
  EXPECT_TRUE(fs::is_empty(spill_));
}

TEST_F(IndexBuilderTest, ATemporaryFileThatCannotBeMadeLosesNoEntry) {
  RecordFile* file = Table(50, true);
  IndexBuilder builder;
  ASSERT_TRUE(BeginSpilling(builder, file, 4, Host("no-such-directory")));
  std::vector<Entry> expected;
  for (int32_t record = 50; record >= 1; --record) {
    builder.Add(KeyOf(record), record);
    expected.emplace_back(KeyOf(record), record);
  }
  ASSERT_TRUE(builder.Finish()) << dbError;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SteppedEntries(file, 1), expected);
}

TEST_F(IndexBuilderTest, ABuildGivenUpLeavesNoTemporaryFile) {
  fs::create_directories(spill_);
  RecordFile* file = Table(30, true);
  {
    IndexBuilder builder;
    ASSERT_TRUE(BeginSpilling(builder, file, 2, spill_));
    for (int32_t record = 1; record <= 30; ++record) builder.Add(KeyOf(record), record);
    EXPECT_TRUE(fs::is_empty(spill_)) << "the temporary file must never have a name";
  }
  EXPECT_TRUE(fs::is_empty(spill_));
  EXPECT_EQ(IndexEntryCount(file, 1), 0);
}

}  // namespace
}  // namespace karto::testing
