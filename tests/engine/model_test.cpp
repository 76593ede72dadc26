// Random inserts, deletes, clears, searches and steps on several indexes at once,
// compared with an ordered model, with a cache small enough to evict all the
// time; the structure checker runs after every flush and every reopen. Records are
// inserted, freed, read and rewritten beside them, inside and outside batches, and
// the data file on disk is compared with the model after every flush and close.
#include <climits>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "engine/structure_check.h"
#include "engine_fixture.h"

namespace karto::testing {
namespace {

using Entry = std::pair<std::string, int32_t>;
// Records 1 to kRecords stay in use for the whole test, so a random number in that range is valid
// for an index entry at any time.
constexpr int32_t kRecords = 3000;

// What one index should contain and where it should be positioned. The set orders entries by key
// bytes, compared as unsigned, and then by record number, which is the order the engine is held
// to.
struct ModelIndex {
  KeyDescriptor descriptor;
  std::set<Entry> entries;
  // nullopt: the engine must refuse to step; end(): the boundary.
  std::optional<std::set<Entry>::iterator> cursor;
  bool cursorKnown = true;  // false after a failed exact search, until the next search

  // INT32_MIN sorts before any other record number, so lower_bound lands on the first entry with
  // this key if there is one.
  bool HasKey(const std::string& key) const {
    const auto it = entries.lower_bound({key, INT32_MIN});
    return it != entries.end() && it->first == key;
  }
};

class ModelTest : public EngineTest, public ::testing::WithParamInterface<std::vector<KeyDescriptor>> {
 protected:
  int CacheBuffers() const override { return kMinPageBuffers; }  // evictions all the time

  void SetUp() override {
    EngineTest::SetUp();
    // The cursor starts as nullopt: a new index has no position, and steps must be refused until a
    // search or rewind.
    for (const KeyDescriptor& d : GetParam()) model_.push_back({d, {}, std::nullopt});
    file_ = Create("MODEL", kRecordLength, GetParam());
    BeginRecordBatch(file_);
    for (int32_t i = 1; i <= kRecords; ++i) {
      int32_t number = 0;
      const std::vector<uint8_t> record = RandomRecord();
      InsertRecord(file_, number, record.data());
      // A new file hands out slots 1, 2, 3 and so on; records_ and slotsUsed_ both start from
      // that.
      ASSERT_EQ(number, i);
      records_[i] = record;
    }
    EndRecordBatch(file_);
    ASSERT_TRUE(dbOk) << dbError;
  }

  // ---- Records ----
  static constexpr int32_t kRecordLength = 21;

  std::vector<uint8_t> RandomRecord() {
    std::vector<uint8_t> record(kRecordLength, 0);  // in use: 0 in the first 4 bytes
    for (int32_t i = 4; i < kRecordLength; ++i) record[i] = static_cast<uint8_t>(random_());
    return record;
  }

  // Needs records_ to be non-empty, which holds after SetUp because records 1 to kRecords are not
  // freed.
  int32_t RandomRecordInUse() {
    return std::next(records_.begin(), static_cast<long>(random_() % records_.size()))->first;
  }

  // Does one random record operation on engine and model: insert, free, read, rewrite, or
  // switching a batch on or off. When there is no record above kRecords to free, draws from 30 to
  // 49 fall through to the read.
  void RecordOperation() {
    const unsigned what = random_() % 100;
    if (what < 30) {
      // The free chain is taken last freed first; without it the file grows.
      const int32_t expected = freed_.empty() ? slotsUsed_ + 1 : freed_.back();
      const std::vector<uint8_t> record = RandomRecord();
      int32_t number = 0;
      InsertRecord(file_, number, record.data());
      ASSERT_TRUE(dbOk) << dbError;
      ASSERT_EQ(number, expected);
      if (freed_.empty()) ++slotsUsed_; else freed_.pop_back();
      records_[number] = record;
    } else if (what < 50 && records_.size() > kRecords) {
      // Index entries name records 1..kRecords, which therefore stay in use.
      const auto past = records_.upper_bound(kRecords);
      // As 1 to kRecords are all present, the size minus kRecords is the number of records past
      // them. With 3002 records the draw is between two; the condition above keeps the modulus
      // from being 0.
      const int32_t victim =
          std::next(past, static_cast<long>(random_() % (records_.size() - kRecords)))->first;
      FreeRecord(file_, victim);
      ASSERT_TRUE(dbOk) << dbError;
      records_.erase(victim);
      freed_.push_back(victim);
    } else if (what < 80) {
      const int32_t number = RandomRecordInUse();
      // The filler shows up as a mismatch if the engine leaves part of the buffer unwritten.
      std::vector<uint8_t> read(kRecordLength, 0xEE);
      ReadRecord(file_, number, read.data());
      ASSERT_TRUE(dbOk) << dbError;
      ASSERT_EQ(read, records_[number]) << "record " << number;
    } else if (what < 95) {
      const int32_t number = RandomRecordInUse();
      records_[number] = RandomRecord();
      WriteRecord(file_, number, records_[number].data());
      ASSERT_TRUE(dbOk) << dbError;
    } else if (inBatch_) {
      EndRecordBatch(file_);
      ASSERT_TRUE(dbOk) << dbError;
      inBatch_ = false;
    } else {
      BeginRecordBatch(file_);
      inBatch_ = true;
    }
    // The count must be right inside a batch too, when records may not have reached the disk yet.
    ASSERT_EQ(RecordsInUse(file_), static_cast<int32_t>(records_.size()));
  }

  // The data file as written: every record in use, and the free chain linking the
  // freed ones last freed first.
  void CompareDataFile(const char* when) {
    const std::vector<uint8_t> bytes = HostBytes("MODEL.DAT");
    // The header takes the place of record 0, hence the + 1. With 3000 slots the file is 3001 * 21
    // = 63021 bytes; freed slots still count, as the file does not shrink.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(slotsUsed_ + 1) * kRecordLength) << when;
    for (const auto& [number, record] : records_) {
      const auto at = bytes.begin() + static_cast<long>(number) * kRecordLength;
      ASSERT_TRUE(std::equal(record.begin(), record.end(), at)) << when << ": record " << number;
    }
    // Each freed slot links to the one freed before it. After freeing 3001 and then 3005, slot
    // 3005 holds 3001 and slot 3001 holds -1.
    for (size_t i = 0; i < freed_.size(); ++i)
      ASSERT_EQ(Int32At(bytes, static_cast<size_t>(freed_[i]) * kRecordLength), i == 0 ? -1 : freed_[i - 1])
          << when << ": link of " << freed_[i];
  }

  std::map<int32_t, std::vector<uint8_t>> records_;
  std::vector<int32_t> freed_;  // oldest first
  int32_t slotsUsed_ = kRecords;
  bool inBatch_ = false;

  std::string RandomKey(int maxLength) {
    // The explicit length 2 keeps the zero byte, which would otherwise end the literal. Zero bytes
    // and bytes from 0x80 up catch keys treated as C strings or compared as signed characters.
    static const std::string alphabet = std::string("\0\x01", 2) + "ABCDEFGHIJKLMNOabc\x80\x99\xFE\xFF";
    // Mostly short keys so that equal keys and prefixes are common.
    const int longest = std::min(maxLength, random_() % 8 == 0 ? maxLength : 4);
    // For key length 30, seven draws in eight give 1 to 4 characters and the eighth 1 to 30. For
    // key length 1 the result is one character.
    const int length = 1 + static_cast<int>(random_() % longest);
    std::string key;
    for (int i = 0; i < length; ++i) key += alphabet[random_() % alphabet.size()];
    return key;
  }

  // Compares the engine's last result with the model's position. At the boundary it checks just
  // that the call failed; the callers check the exact code.
  void ExpectAt(int index, const std::set<Entry>::iterator& at, int32_t record, const std::string& key,
                const char* what) {
    ModelIndex& m = model_[index - 1];
    if (at == m.entries.end()) {
      EXPECT_FALSE(dbOk) << what;
    } else {
      ASSERT_TRUE(dbOk) << what << " " << dbError;
      EXPECT_EQ(Entry(key, record), *at) << what;
    }
  }

  // Steps engine and model together. The boundary end() joins both ends of the index: forward from
  // it comes the first entry, backward the last. In an empty index either direction stays there,
  // with the code for its end.
  void Step(int index, bool forward) {
    ModelIndex& m = model_[index - 1];
    // After a failed exact search the engine's position is not predictable, so there is nothing to
    // compare a step with.
    if (!m.cursorKnown) return;
    int32_t record = 0;
    std::string key;
    if (forward) NextEntry(file_, index, record, key); else PreviousEntry(file_, index, record, key);
    if (!m.cursor) {
      ASSERT_EQ(dbError, forward ? kNextNotAllowed : kPreviousNotAllowed);
      return;
    }
    // A reference, so the moves below change the model's cursor itself.
    auto& it = *m.cursor;
    if (forward) {
      it = it == m.entries.end() ? m.entries.begin() : std::next(it);
      if (it == m.entries.end()) {
        ASSERT_EQ(dbError, kEndOfIndex);
      }
    } else if (it == m.entries.begin()) {
      it = m.entries.end();
      ASSERT_EQ(dbError, kStartOfIndex);
    } else {
      it = std::prev(it == m.entries.end() ? m.entries.end() : it);
    }
    ExpectAt(index, it, record, key, forward ? "next" : "previous");
  }

  // Searches for a random key in one of four ways, sets the model's cursor to the expected entry
  // and then takes up to five steps from it. With entries (A,5), (A,9), (B,2), at least A gives
  // (A,5), after A gives (B,2) and below B gives (A,9).
  void Search(int index) {
    ModelIndex& m = model_[index - 1];
    const std::string probe = RandomKey(m.descriptor.keyLength);
    int32_t record = 0;
    std::string key = probe;
    auto& entries = m.entries;
    m.cursorKnown = true;
    switch (random_() % 4) {
      case 0: {  // exact
        FindExactKey(file_, index, record, probe);
        // Among equal keys an exact search must return the one with the lowest record number.
        const auto it = entries.lower_bound({probe, INT32_MIN});
        if (it == entries.end() || it->first != probe) {
          ASSERT_EQ(dbError, kKeyNotFound);
          m.cursorKnown = false;  // left wherever the failed search ended
          return;
        }
        ASSERT_TRUE(dbOk);
        EXPECT_EQ(record, it->second);
        m.cursor = it;
        break;
      }
      case 1: {
        FindKeyAtLeast(file_, index, record, key);
        // A search that finds nothing leaves the cursor at the boundary, and the steps below must
        // go on from there.
        m.cursor = entries.lower_bound({probe, INT32_MIN});
        if (*m.cursor == entries.end()) {
          ASSERT_EQ(dbError, kNoKeyAtLeast);
        }
        ExpectAt(index, *m.cursor, record, key, "at least");
        break;
      }
      case 2: {
        FindKeyAfter(file_, index, record, key);
        auto it = entries.lower_bound({probe, INT32_MIN});
        while (it != entries.end() && it->first == probe) ++it;
        m.cursor = it;
        if (it == entries.end()) {
          ASSERT_EQ(dbError, kNoKeyAfter);
        }
        ExpectAt(index, it, record, key, "after");
        break;
      }
      default: {
        FindKeyBelow(file_, index, record, key);
        auto it = entries.lower_bound({probe, INT32_MIN});
        // The entry before the first one with this key has the greatest smaller key and, among
        // equals, the highest record number. If nothing is smaller, the result is the boundary.
        it = it == entries.begin() ? entries.end() : std::prev(it);
        m.cursor = it;
        if (it == entries.end()) {
          ASSERT_EQ(dbError, kNoKeyBelow);
        }
        ExpectAt(index, it, record, key, "below");
        break;
      }
    }
    for (int steps = random_() % 6; steps > 0; --steps) Step(index, random_() % 3 != 0);
  }

  void Insert(int index) {
    ModelIndex& m = model_[index - 1];
    const bool tooLong = random_() % 50 == 0 && m.descriptor.keyLength < 30;
    const std::string key = tooLong ? std::string(m.descriptor.keyLength + 1, 'Z') : RandomKey(m.descriptor.keyLength);
    const int32_t record = 1 + static_cast<int32_t>(random_() % kRecords);
    InsertKey(file_, index, record, key);
    // A key that is too long is refused without touching the position, so the model's cursor stays
    // as it was.
    if (tooLong) {
      ASSERT_EQ(dbError, kKeyTooLong);
      return;
    }
    // With duplicates allowed, the same key under another record is a new entry; without them the
    // key alone decides.
    const bool exists = m.descriptor.allowDuplicates ? m.entries.count({key, record}) != 0 : m.HasKey(key);
    if (exists) {
      ASSERT_EQ(dbError, kDuplicateKey);
    } else {
      ASSERT_TRUE(dbOk) << dbError;
      m.entries.insert({key, record});
    }
    // The position is gone after an insert, even one refused as a duplicate: the next step must be
    // refused too.
    m.cursor.reset();
    m.cursorKnown = true;
  }

  void Delete(int index) {
    ModelIndex& m = model_[index - 1];
    Entry victim{RandomKey(m.descriptor.keyLength), 1 + static_cast<int32_t>(random_() % kRecords)};
    // Three times in four the victim is an existing entry; a random one would seldom be found in
    // an index with long keys.
    if (!m.entries.empty() && random_() % 4 != 0) {
      victim = *std::next(m.entries.begin(), static_cast<long>(random_() % m.entries.size()));
    }
    DeleteKey(file_, index, victim.second, victim.first);
    // Without duplicates the record number does not select: the key does.
    auto it = m.descriptor.allowDuplicates ? m.entries.find(victim) : m.entries.lower_bound({victim.first, INT32_MIN});
    if (it == m.entries.end() || it->first != victim.first) {
      ASSERT_EQ(dbError, kDeleteKeyNotFound);
    } else {
      ASSERT_TRUE(dbOk) << dbError;
      m.entries.erase(it);
    }
    // Besides matching the engine, this drops an iterator that may point to the entry just erased.
    m.cursor.reset();
    m.cursorKnown = true;
  }

  // Reads the files from disk, so it belongs after a flush or a close.
  void CheckOnDisk(const char* when) {
    const auto problems = CheckRecordFileNamed("C:\\MODEL");
    ASSERT_TRUE(problems.empty()) << when << ": " << problems.front();
  }

  void CompareWholeIndex(int index) {
    ModelIndex& m = model_[index - 1];
    EXPECT_EQ(IndexEntryCount(file_, index), static_cast<int32_t>(m.entries.size()));
    RewindIndex(file_, index);
    m.cursor = m.entries.end();
    m.cursorKnown = true;
    // One step more than there are entries: with three, the fourth must report the end of the
    // index.
    for (size_t i = 0; i <= m.entries.size(); ++i) Step(index, true);
  }

  // One generator with a fixed seed drives both the choice of operations and their data. A run is
  // repeatable, but one extra draw changes everything after it.
  std::mt19937 random_{20261222};
  std::vector<ModelIndex> model_;
  RecordFile* file_ = nullptr;
};

TEST_P(ModelTest, MatchesAnOrderedModel) {
  const int indexes = static_cast<int>(model_.size());
  for (int op = 0; op < 30000; ++op) {
    // The first index gets half of the work, so that its tree grows three levels.
    const int index = random_() % 2 == 0 ? 1 : 1 + static_cast<int>(random_() % indexes);
    const unsigned what = random_() % 100;
    if (what < 52) Insert(index);
    else if (what < 70) Delete(index);
    else if (what < 92) Search(index);
    else if (what < 97) Step(index, random_() % 2 == 0);
    else if (what < 98) {
      int32_t record = 1 + static_cast<int32_t>(random_() % kRecords);
      const std::string key = RandomKey(model_[index - 1].descriptor.keyLength);
      const ModelIndex& m = model_[index - 1];
      // Without duplicates the record number takes no part in the comparison.
      const bool stored = m.descriptor.allowDuplicates ? m.entries.count({key, record}) != 0 : m.HasKey(key);
      // This lookup must not move the index, so the model's cursor is left alone.
      EXPECT_EQ(KeyEntryExists(file_, index, record, key), stored);
    } else if (what < 99) {
      // A flush keeps the positions and an open batch, so neither the cursors nor inBatch_ change.
      FlushRecordFile(file_);
      ASSERT_TRUE(dbOk);
      CheckOnDisk("after a flush");
      CompareDataFile("after a flush");
    } else if (index != 1 && random_() % 10 == 0) {
      ClearIndex(file_, index);
      ASSERT_TRUE(dbOk);
      model_[index - 1].entries.clear();
      model_[index - 1].cursor.reset();
      model_[index - 1].cursorKnown = true;
    } else {
      // A batch may still be open here. Closing has to write out its records, as the comparison
      // with the data file shows.
      CloseRecordFile(file_);
      ASSERT_TRUE(dbOk);
      CheckOnDisk("after a close");
      CompareDataFile("after a close");
      file_ = Open("MODEL");
      ASSERT_TRUE(dbOk) << dbError;
      // The reopened file starts outside a batch and with no position in any index.
      inBatch_ = false;
      for (ModelIndex& m : model_) {
        m.cursor.reset();
        m.cursorKnown = true;
      }
    }
    if (random_() % 4 == 0) RecordOperation();
    // A failed ASSERT leaves just the helper it is in; without this check the loop would go on
    // with engine and model out of step.
    if (HasFatalFailure()) return;
  }
  for (int index = 1; index <= indexes; ++index) CompareWholeIndex(index);
  CloseRecordFile(file_);
  CheckOnDisk("at the end");
  CompareDataFile("at the end");
}

// The key lengths run from 1 to 30, with and without duplicates. An index with one-byte keys has
// at most 24 different ones, so its entries differ mainly by record number.
INSTANTIATE_TEST_SUITE_P(KeyLengths, ModelTest,
                         ::testing::Values(std::vector<KeyDescriptor>{{12, 1}, {1, 1}, {30, 0}, {4, 0}},
                                           std::vector<KeyDescriptor>{{30, 1}, {2, 0}, {13, 1}, {7, 1}}),
                         [](const ::testing::TestParamInfo<std::vector<KeyDescriptor>>& info) {
                           std::string name;  // e.g. L12D_L1D_L30_L4: key lengths, D = duplicates
                           for (const KeyDescriptor& d : info.param)
                             name += (name.empty() ? "L" : "_L") + std::to_string(d.keyLength) + (d.allowDuplicates ? "D" : "");
                           return name;
                         });

}  // namespace
}  // namespace karto::testing
