// Rebuilds arbitrary diskette and file data files, as "Katalog wiederaufbauen"
// does with a damaged catalogue, and requires that a rebuild which reports
// success leaves a sound pair. Input: one byte choosing the table, then the data
// file. The files live in memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/keys.h"
#include "catalogue/rebuild_file.h"
#include "catalogue/tables.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "engine/structure_check.h"
#include "fuzz/memory_drive.h"
#include "platform/dos.h"

namespace {

fuzzing::MemoryDrive* drive = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto owned = std::make_unique<fuzzing::MemoryDrive>();
  drive = owned.get();
  dos::MountDrive(2, std::move(owned));
  karto::InitRecordEngine();
  karto::InitPageCache(32);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace karto;
  if (size < 1 || size > 200000) return 0;
  const int kind = data[0] % 2 == 0 ? kDiskTableKind : kFileTableKind;
  const TableLayout& layout = *LayoutOf(kind);
  drive->Clear();
  drive->Put("CAT." + std::string(layout.dataExtension), data + 1, size - 1);
  const RebuildKeyFunction keyOf = kind == kDiskTableKind ? DiskKeyOfBytes : FileKeyOfBytes;
  RebuildRecordFile("C:\\CAT", layout, layout.recordLength, keyOf, CopyRecordInUse);
  if (dbOk) {
    const std::vector<std::string> problems =
        CheckRecordFilePair("C:\\CAT." + std::string(layout.dataExtension), "C:\\CAT." + std::string(layout.indexExtension));
    if (!problems.empty()) {
      for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
      abort();
    }
  }
  CloseAllRecordFiles();
  return 0;
}
