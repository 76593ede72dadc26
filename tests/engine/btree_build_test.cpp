// Building an emptied index from sorted entries: the same entries as inserting
// them one by one, a sound tree at every size around the page boundaries, with a
// cache small enough to write back and read again while it builds, and the
// refusals that leave the index empty.
#include <algorithm>
#include <random>

#include "engine/structure_check.h"
#include "engine_fixture.h"

namespace karto::testing {
namespace {

using Entry = std::pair<std::string, int32_t>;

class BuildIndexTest : public EngineTest {
 protected:
  // A pair with `records` records in use and two indexes: 1 built, 2 inserted.
  RecordFile* Pair(int32_t records, KeyDescriptor key) {
    RecordFile* file = Create("BUILD", 21, {key, key});
    const std::vector<uint8_t> record(21, 0);
    for (int32_t i = 0; i < records; ++i) {
      int32_t number = 0;
      InsertRecord(file, number, record.data());
    }
    return file;
  }

  std::vector<Entry> SortedEntries(int32_t count, bool duplicates) {
    std::vector<Entry> entries;
    for (int32_t record = 1; record <= count; ++record) {
      // With duplicates few distinct keys, so long runs of equal ones.
      const uint32_t value = duplicates ? random_() % 40 : static_cast<uint32_t>(record) * 2654435761u;
      entries.emplace_back("K" + std::to_string(value), record);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    return entries;
  }

  static void Build(RecordFile* file, int index, const std::vector<Entry>& entries) {
    size_t at = 0;
    BuildIndex(file, index, [&](int32_t& record, std::string_view& key) {
      if (at == entries.size()) return false;
      record = entries[at].second;
      key = entries[at].first;
      ++at;
      return true;
    });
  }

  static std::vector<Entry> Walk(RecordFile* file, int index) { return SteppedEntries(file, index); }

  std::mt19937 random_{4711};
};

TEST_F(BuildIndexTest, HoldsWhatInsertingOneByOneHoldsAtEverySize) {
  // Around one page, two levels and three levels of full pages.
  for (const int cacheBuffers : {kMinPageBuffers, 64}) {
    for (const int32_t count : {0, 1, 30, 61, 62, 63, 64, 93, 125, 62 * 63, 62 * 63 + 1, 62 * 63 + 62, 5000, 250000}) {
      if (count == 250000 && cacheBuffers != kMinPageBuffers) continue;  // once is enough
      for (const bool duplicates : {false, true}) {
        ASSERT_EQ(InitPageCache(cacheBuffers), cacheBuffers);
        RecordFile* file = Pair(count, {12, static_cast<uint8_t>(duplicates)});
        const std::vector<Entry> entries = SortedEntries(count, duplicates);
        Build(file, 1, entries);
        ASSERT_TRUE(dbOk) << dbError << " count " << count;
        EXPECT_EQ(IndexEntryCount(file, 1), count);
        if (count <= 5000)
          for (const Entry& entry : entries) InsertKey(file, 2, entry.second, entry.first);
        FlushRecordFile(file);
        ASSERT_TRUE(dbOk);
        const auto problems = CheckRecordFileNamed("C:\\BUILD");
        ASSERT_TRUE(problems.empty()) << count << (duplicates ? " with" : " without") << " duplicates: "
                                      << problems.front();
        const std::vector<Entry> built = Walk(file, 1);
        EXPECT_EQ(built, entries) << count;
        if (count <= 5000) {
          EXPECT_EQ(built, Walk(file, 2)) << count;
        }
        // The tree is used like any other afterwards.
        if (count > 0) {
          int32_t record = 0;
          FindExactKey(file, 1, record, entries[count / 2].first);
          EXPECT_TRUE(dbOk) << count;
          InsertKey(file, 1, count + 1, "ZZZ");
          EXPECT_TRUE(dbOk) << dbError;
          DeleteKey(file, 1, entries.front().second, entries.front().first);
          EXPECT_TRUE(dbOk) << dbError;
        }
        CloseRecordFile(file);
      }
    }
  }
}

TEST_F(BuildIndexTest, RefusalsLeaveTheIndexEmpty) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    bool prefilled;
    uint16_t code;
  };
  std::vector<Entry> many = SortedEntries(500, false);
  std::vector<Entry> outOfOrder = many;
  std::swap(outOfOrder[300], outOfOrder[301]);
  std::vector<Entry> repeated = many;
  repeated[200].first = repeated[199].first;  // the index holds each key once
  std::vector<Entry> tooLong = many;
  tooLong[400].first = "K" + std::string(20, 'Z');
  const Case cases[] = {
      {"out of order", outOfOrder, false, kDuplicateKey},
      {"a key the index holds once", repeated, false, kDuplicateKey},
      {"a key too long", tooLong, false, kKeyTooLong},
      {"an index that holds entries", many, true, kBadIndexInsert},
  };
  for (const Case& c : cases) {
    RecordFile* file = Pair(500, {12, 0});
    if (c.prefilled) InsertKey(file, 1, 1, "FIRST");
    Build(file, 1, c.entries);
    EXPECT_EQ(dbError, c.code) << c.what;
    EXPECT_EQ(IndexEntryCount(file, 1), c.prefilled ? 1 : 0) << c.what;
    FlushRecordFile(file);
    const auto problems = CheckRecordFileNamed("C:\\BUILD");
    EXPECT_TRUE(problems.empty()) << c.what << ": " << problems.front();
    CloseRecordFile(file);
  }
}

}  // namespace
}  // namespace karto::testing
