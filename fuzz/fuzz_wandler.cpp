// Runs the conversion on an old catalogue with one of its four files replaced by
// the input: WANDLER must end with a message, never crash or hang. Input: one byte
// choosing the file (DSD, DSI, DFD, DFI), then its new content.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "catalogue/keys.h"
#include "catalogue/records.h"
#include "catalogue/tables.h"
#include "convert/console.h"
#include "convert/converter.h"
#include "convert/old_disk_record.h"
#include "engine/btree.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/directory_drive.h"
#include "platform/drive.h"

namespace {

std::string directory;
std::map<std::string, std::vector<char>> pristine;  // the sound old catalogue
const char* const kFiles[] = {"ALT.DSD", "ALT.DSI", "ALT.DFD", "ALT.DFI"};

class SilentConsole : public karto::Console {
 public:
  void Line(std::string_view) override {}
  int WaitKey() override { return ' '; }
};

// A small old catalogue built through the engine: 30 diskettes, 60 files.
void BuildOldCatalogue() {
  using namespace karto;
  InitPageCache(16);
  RecordFile* table = nullptr;
  SelectTable(kDiskTableKind);
  const KeyDescriptor diskKeys[] = {{12, 0}};
  CreateRecordFile(table, "C:\\ALT", kOldDiskRecordLength, 1, diskKeys);
  std::vector<uint8_t> old(kOldDiskRecordLength, 0);
  for (int i = 0; i < 30; ++i) {
    const std::string name = "D" + std::to_string(i);
    old[4] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), old.begin() + 5);
    int32_t n = 0;
    InsertRecord(table, n, old.data());
    InsertKey(table, 1, n, name);
  }
  CloseRecordFile(table);
  SelectTable(kFileTableKind);
  const KeyDescriptor fileKeys[] = {{12, 1}, {13, 1}, {13, 1}, {13, 1}};
  CreateRecordFile(table, "C:\\ALT", kFileRecordLength, 4, fileKeys);
  for (int i = 0; i < 60; ++i) {
    FileRecord file;
    file.diskName = "D" + std::to_string(i / 2);
    file.fileName = "F" + std::to_string(i);
    const FileBytes bytes = ToBytes(file);
    int32_t n = 0;
    InsertRecord(table, n, bytes.data());
    InsertKey(table, 1, n, file.diskName);
  }
  CloseRecordFile(table);
  ReleasePageCache();
  for (const char* name : kFiles) {
    std::ifstream in(directory + "/" + name, std::ios::binary);
    pristine[name] = std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/karto-fuzz-wandler-XXXXXX";
  if (!mkdtemp(pattern)) abort();
  directory = pattern;
  std::atexit([] { std::filesystem::remove_all(directory); });
  dos::MountDrive(2, dos::MakeDirectoryDrive(directory));
  dos::SetCurrentDrive(2);
  karto::InitRecordEngine();
  BuildOldCatalogue();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 100000) return 0;
  for (const char* name : kFiles) {
    const std::vector<char>& bytes = pristine[name];
    std::ofstream(directory + "/" + name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::ofstream(directory + "/" + kFiles[data[0] % 4], std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  std::filesystem::remove(directory + "/NEU.DSD");
  SilentConsole console;
  const std::vector<std::string> parameters = {"C:\\ALT", "C:\\NEU"};
  karto::RunConverter(parameters, console);
  karto::CloseAllRecordFiles();
  karto::ReleasePageCache();
  return 0;
}
