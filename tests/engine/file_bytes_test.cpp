// The files a fixed sequence of engine operations leaves on disk, byte for byte,
// against the fingerprints of the files the engine wrote when the sequence was
// first recorded (tests/data/engine_file_bytes.txt), before it gathered writes.
// Run plainly and cut into batches at random points: every way of writing that
// saves system calls must leave the same bytes at each flush and close.
//
// The cache is large enough that no page is evicted between flushes: the bytes of
// a page behind its last item are whatever an earlier write-back left there, so
// they follow the moment of eviction, which a bigger or smaller cache moves.
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "engine_fixture.h"

namespace karto::testing {
namespace {

uint64_t Fingerprint(const std::vector<uint8_t>& bytes) {  // FNV-1a, 64 bits
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

class FileBytesTest : public EngineTest {
 protected:
  int CacheBuffers() const override { return 512; }

  // "checkpoint file length fingerprint" for both files of the pair.
  void Record(const std::string& checkpoint, const std::string& name, bool withIndex) {
    for (const char* extension : {"DAT", "IDX"}) {
      if (!withIndex && std::string(extension) == "IDX") continue;
      const std::vector<uint8_t> bytes = HostBytes(name + "." + extension);
      char line[160];
      std::snprintf(line, sizeof line, "%s %s.%s %zu %016llx\n", checkpoint.c_str(), name.c_str(), extension,
                    bytes.size(), static_cast<unsigned long long>(Fingerprint(bytes)));
      seen_ += line;
    }
  }

  std::string Key(int length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string key;
    const int size = 1 + static_cast<int>(random_() % static_cast<unsigned>(length));
    for (int i = 0; i < size; ++i) key += alphabet[random_() % 36];
    return key;
  }

  std::vector<uint8_t> RecordBytes(int32_t length, int32_t number) {
    std::vector<uint8_t> bytes(static_cast<size_t>(length), 0);
    for (int32_t i = 4; i < length; ++i) bytes[i] = static_cast<uint8_t>(number * 31 + i);
    return bytes;
  }

  // Inside batches, ends the current one now and then and starts the next.
  void MaybeCutBatch(RecordFile* file) {
    if (!batched_ || cuts_() % 23 != 0) return;
    EndRecordBatch(file);
    ASSERT_TRUE(dbOk) << dbError;
    BeginRecordBatch(file);
  }

  std::string seen_;
  std::mt19937 random_{20261223};
  std::mt19937 cuts_{7};  // apart from random_, so both runs make the same operations
  bool batched_ = false;
};

// Inserts and keys, rewrites, deletions whose slots and pages are taken again, a
// cleared index filled anew, and a second session after reopening.
TEST_F(FileBytesTest, ASequenceOfOperationsLeavesTheRecordedBytes) {
  std::ifstream golden(KARTO_SOURCE_DIR "/tests/data/engine_file_bytes.txt");
  ASSERT_TRUE(golden.is_open());
  std::stringstream expected;
  expected << golden.rdbuf();
  for (const bool batched : {false, true}) {
  batched_ = batched;
  seen_.clear();
  random_.seed(20261223);
  struct Pair {
    std::string name;
    int32_t recordLength;
    std::vector<KeyDescriptor> keys;
  };
  for (const Pair& pair : {Pair{"TWOKEYS", 40, {{6, 0}, {10, 1}}}, Pair{"FILES", 179, {{12, 1}, {13, 1}, {13, 1}}},
                           Pair{"NOINDEX", 21, {}}}) {
    const bool indexed = !pair.keys.empty();
    RecordFile* file = Create(pair.name, pair.recordLength, pair.keys);
    ASSERT_NE(file, nullptr);
    if (batched) BeginRecordBatch(file);
    std::vector<std::vector<std::string>> keysOf(1);  // by record number
    const auto insert = [&](int count) {
      for (int i = 0; i < count; ++i) {
        int32_t number = 0;
        InsertRecord(file, number, RecordBytes(pair.recordLength, static_cast<int32_t>(keysOf.size())).data());
        ASSERT_TRUE(dbOk) << dbError;
        if (number >= static_cast<int32_t>(keysOf.size())) keysOf.resize(static_cast<size_t>(number) + 1);
        std::vector<std::string> keys;
        for (size_t k = 0; k < pair.keys.size(); ++k) {
          std::string key = Key(pair.keys[k].keyLength);
          InsertKey(file, static_cast<int>(k) + 1, number, key);
          if (dbOk) keys.push_back(key); else keys.emplace_back();  // a unique key met again
        }
        keysOf[number] = keys;
        MaybeCutBatch(file);
      }
    };
    const auto remove = [&](int count) {
      for (int i = 0; i < count; ++i) {
        const int32_t number = 1 + static_cast<int32_t>(random_() % (keysOf.size() - 1));
        if (keysOf[number].empty() && indexed) continue;  // already free
        for (size_t k = 0; k < keysOf[number].size(); ++k)
          if (!keysOf[number][k].empty()) DeleteKey(file, static_cast<int>(k) + 1, number, keysOf[number][k]);
        FreeRecord(file, number);
        ASSERT_TRUE(dbOk) << dbError;
        keysOf[number].clear();
        if (!indexed) keysOf[number].push_back("free");
        MaybeCutBatch(file);
      }
    };
    const auto rewrite = [&](int count) {
      for (int i = 0; i < count; ++i) {
        const int32_t number = 1 + static_cast<int32_t>(random_() % (keysOf.size() - 1));
        WriteRecord(file, number, RecordBytes(pair.recordLength, number + 5000).data());
        ASSERT_TRUE(dbOk) << dbError;
        MaybeCutBatch(file);
      }
    };

    insert(700);
    rewrite(50);
    FlushRecordFile(file);
    ASSERT_TRUE(dbOk);
    Record("flushed", pair.name, indexed);
    if (!indexed) {
      // A pair without indexes: deletions only through the free chain.
      for (int32_t number = 3; number < 700; number += 7) {
        FreeRecord(file, number);
        MaybeCutBatch(file);
      }
      insert(40);
    } else {
      remove(250);
      insert(180);
      rewrite(30);
      if (pair.keys.size() > 2) {
        ClearIndex(file, 3);
        for (int32_t number = 1; number < static_cast<int32_t>(keysOf.size()); number += 3)
          if (!keysOf[number].empty()) InsertKey(file, 3, number, Key(13));
      }
    }
    CloseRecordFile(file);
    ASSERT_TRUE(dbOk);
    Record("closed", pair.name, indexed);
    file = Open(pair.name);
    ASSERT_TRUE(dbOk) << dbError;
    if (batched) BeginRecordBatch(file);
    if (indexed) remove(120);
    insert(90);
    CloseRecordFile(file);
    ASSERT_TRUE(dbOk);
    Record("reopened", pair.name, indexed);
  }
  EXPECT_EQ(expected.str(), seen_) << (batched ? "in batches" : "without batches");
  }
}

}  // namespace
}  // namespace karto::testing
