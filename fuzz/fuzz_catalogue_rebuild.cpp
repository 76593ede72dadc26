// Rebuilds arbitrary diskette and file data files, as "Katalog wiederaufbauen"
// does with a damaged catalogue, and requires that a rebuild which reports
// success leaves a sound pair. Input: one byte choosing the table, then the data
// file.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/keys.h"
#include "catalogue/rebuild_file.h"
#include "catalogue/tables.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "engine/structure_check.h"
#include "platform/directory_drive.h"
#include "platform/dos.h"
#include "platform/drive.h"

namespace {

std::string directory;

void RemoveHostFiles() {
  for (const char* name : {"CAT.DSD", "CAT.DSI", "CAT.DFD", "CAT.DFI", "CAT.SAV", "CAT.MSG"})
    std::remove((directory + "/" + name).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/karto-fuzz-catalogue-XXXXXX";
  if (!mkdtemp(pattern)) abort();
  directory = pattern;
  std::atexit([] { std::filesystem::remove_all(directory); });
  dos::MountDrive(2, dos::MakeDirectoryDrive(directory));
  karto::InitRecordEngine();
  karto::InitPageCache(32);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace karto;
  if (size < 1 || size > 200000) return 0;
  const int kind = data[0] % 2 == 0 ? kDiskTableKind : kFileTableKind;
  const TableLayout& layout = *LayoutOf(kind);
  RemoveHostFiles();
  {
    std::ofstream out(directory + "/CAT." + std::string(layout.dataExtension), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  SelectTable(kind);
  const RebuildKeyFunction keyOf = kind == kDiskTableKind ? DiskKeyOfBytes : FileKeyOfBytes;
  RebuildRecordFile("C:\\CAT", layout.recordLength, layout.indexCount, layout.Keys(),
                    layout.recordLength, keyOf, CopyRecordInUse);
  if (dbOk) {
    const std::vector<std::string> problems = CheckRecordFileNamed("C:\\CAT");
    if (!problems.empty()) {
      for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
      abort();
    }
  }
  CloseAllRecordFiles();
  return 0;
}
