// Opens and walks arbitrary data/index pairs: the structure checker, every
// stepping and search operation, and a few changes, on files taken from the
// input. Input: two bytes giving the data file's share, then the two files. The
// files live in memory.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/btree.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "engine/structure_check.h"
#include "fuzz/memory_drive.h"
#include "platform/dos.h"

namespace {

fuzzing::MemoryDrive* drive = nullptr;

void Walk(karto::RecordFile* file, const std::string& probe) {
  using namespace karto;
  for (int index = 1; index <= IndexCount(file); ++index) {
    int32_t record = 0;
    std::string key;
    RewindIndex(file, index);
    for (int i = 0; i < 300 && dbOk; ++i) NextEntry(file, index, record, key);
    RewindIndex(file, index);
    for (int i = 0; i < 300 && dbOk; ++i) PreviousEntry(file, index, record, key);
    FindExactKey(file, index, record, probe);
    key = probe;
    FindKeyAfter(file, index, record, key);
    for (int i = 0; i < 20 && dbOk; ++i) NextEntry(file, index, record, key);
    key = probe;
    FindKeyBelow(file, index, record, key);
    for (int i = 0; i < 20 && dbOk; ++i) PreviousEntry(file, index, record, key);
    key = probe;
    FindNearestKey(file, index, record, key, -1);
    KeyEntryExists(file, index, 1, probe);
  }
}

void Change(karto::RecordFile* file, const std::string& probe) {
  using namespace karto;
  const int32_t length = RecordLength(file);
  const bool records = length >= kMinRecordLength && length <= 4096;
  std::vector<uint8_t> record(records ? static_cast<size_t>(length) : 0, 0);
  // Half of the inputs change the pair inside batches, cut now and then.
  const bool batched = probe.size() % 2 == 0;
  if (batched) BeginRecordBatch(file);
  for (int i = 0; i < 40; ++i) {
    if (batched && i % 16 == 15) {
      EndRecordBatch(file);
      BeginRecordBatch(file);
    }
    int32_t number = i + 1;
    if (records) {
      InsertRecord(file, number, record.data());
      if (i % 3 == 0) ReadRecord(file, number, record.data());
      if (i % 4 == 0) FreeRecord(file, number);
    }
    for (int index = 1; index <= IndexCount(file); ++index) {
      InsertKey(file, index, number, probe + static_cast<char>('A' + i));
      DeleteKey(file, index, i, probe + static_cast<char>('A' + i / 2));
    }
  }
  if (batched) EndRecordBatch(file);
  if (IndexCount(file) > 0 && probe.size() % 5 == 0) {
    ClearIndex(file, 1);
    // Filled again in one pass, in entry order.
    int i = 0;
    std::string key;
    BuildIndex(file, 1, [&](int32_t& number, std::string_view& text) {
      if (i == 80) return false;
      number = ++i;
      key = probe + static_cast<char>('A' + i);
      text = key;
      return true;
    });
  }
  FlushRecordFile(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto owned = std::make_unique<fuzzing::MemoryDrive>();
  drive = owned.get();
  dos::MountDrive(2, std::move(owned));
  karto::InitRecordEngine();
  karto::InitPageCache(8);
  karto::SetRecordFileExtensions("DAT", "IDX");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace karto;
  if (size < 2) return 0;
  const size_t rest = size - 2;
  const size_t dataSize = rest == 0 ? 0 : (static_cast<size_t>(data[0]) | data[1] << 8) % (rest + 1);
  drive->Clear();
  drive->Put("PAIR.DAT", data + 2, dataSize);
  drive->Put("PAIR.IDX", data + 2 + dataSize, rest - dataSize);
  const std::string probe(reinterpret_cast<const char*>(data + 2), std::min<size_t>(rest, 1 + data[0] % 12));

  CheckRecordFilePair("C:\\PAIR.DAT", "C:\\PAIR.IDX");
  RecordFile* file = nullptr;
  OpenRecordFile(file, "C:\\PAIR");
  if (file == nullptr) return 0;
  Walk(file, probe);
  Change(file, probe);
  Walk(file, probe);
  CloseRecordFile(file);
  if (file != nullptr) abort();  // only a drive that is not ready keeps a pair open
  return 0;
}
