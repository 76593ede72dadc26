// A temporary directory mounted as drive C:, a fresh engine with a small page
// cache, and direct host access to the files the engine writes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/btree.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "tests/support/temp_drive.h"

namespace karto::testing {

class EngineTest : public TempDriveTest {
 protected:
  EngineTest() : TempDriveTest("karto-engine") {}

  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    InitRecordEngine();
    ASSERT_EQ(InitPageCache(CacheBuffers()), CacheBuffers());
    SetRecordFileExtensions("DAT", "IDX");
  }

  void TearDown() override {
    CloseAllRecordFiles();
    ReleasePageCache();
  }

  virtual int CacheBuffers() const { return 64; }

  // Creates C:\<name>.DAT/.IDX with the given indexes; the test fails if it cannot.
  RecordFile* Create(const std::string& name, int32_t recordLength, std::vector<KeyDescriptor> keys) {
    RecordFile* file = nullptr;
    CreateRecordFile(file, "C:\\" + name, recordLength, static_cast<int>(keys.size()), keys);
    EXPECT_TRUE(dbOk) << dbError;
    return file;
  }

  RecordFile* Open(const std::string& name) {
    RecordFile* file = nullptr;
    OpenRecordFile(file, "C:\\" + name);
    return file;
  }
};

// Every entry of an index as stepping from its start meets them: key, record number.
inline std::vector<std::pair<std::string, int32_t>> SteppedEntries(RecordFile* file, int index) {
  std::vector<std::pair<std::string, int32_t>> entries;
  int32_t record = 0;
  std::string key;
  RewindIndex(file, index);
  for (NextEntry(file, index, record, key); dbOk; NextEntry(file, index, record, key))
    entries.emplace_back(key, record);
  return entries;
}

inline int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                              static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

inline void PutInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// One page of an index file as stored, decoded independently of the engine.
struct StoredPage {
  int32_t child0 = 0;
  struct Item {
    int32_t record, child;
    std::string key;
  };
  std::vector<Item> items;
};

struct StoredIndex {
  int32_t freeHead, freeCount, slotsUsed, pageSize, rootPage, entryCount;
  bool duplicates;
};

inline StoredIndex IndexHeaderAt(const std::vector<uint8_t>& file, int32_t frameOffset) {
  return StoredIndex{Int32At(file, frameOffset),      Int32At(file, frameOffset + 4),
                     Int32At(file, frameOffset + 8),  Int32At(file, frameOffset + 12),
                     Int32At(file, frameOffset + 16), Int32At(file, frameOffset + 22),
                     file[frameOffset + 20] != 0};
}

inline StoredPage PageAt(const std::vector<uint8_t>& file, int32_t frameSize, int32_t frameOffset,
                         int keyLength, int32_t page) {
  const size_t at = static_cast<size_t>(page) * frameSize + frameOffset;
  StoredPage result;
  const int count = file[at] | file[at + 1] << 8;
  result.child0 = Int32At(file, at + 2);
  for (int i = 0; i < count; ++i) {
    const size_t item = at + 6 + static_cast<size_t>(i) * (keyLength + 9);
    result.items.push_back({Int32At(file, item), Int32At(file, item + 4),
                            std::string(reinterpret_cast<const char*>(&file[item + 9]), file[item + 8])});
  }
  return result;
}

}  // namespace karto::testing
