// Runs the conversion on an old catalogue with one of its four files replaced by
// the input: WANDLER must end with a message, never crash or hang. Input: one byte
// choosing the file (DSD, DSI, DFD, DFI), then its new content. The files live in
// memory, so a run costs no host file system calls.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "convert/console.h"
#include "convert/converter.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "fuzz/memory_drive.h"
#include "fuzz/seed_catalogues.h"
#include "platform/dos.h"

namespace {

fuzzing::MemoryDrive* drive = nullptr;
std::map<std::string, fuzzing::MemoryDrive::Bytes> pristine;  // the sound old catalogue
const char* const kFiles[] = {"ALT.DSD", "ALT.DSI", "ALT.DFD", "ALT.DFI"};

class SilentConsole : public karto::Console {
 public:
  void Line(std::string_view) override {}
  int WaitKey() override { return ' '; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto owned = std::make_unique<fuzzing::MemoryDrive>();
  drive = owned.get();
  dos::MountDrive(2, std::move(owned));
  dos::SetCurrentDrive(2);
  karto::InitRecordEngine();
  karto::InitPageCache(16);
  fuzzing::WriteOldCatalogue("C:\\ALT", 30, 2);
  karto::ReleasePageCache();
  for (const char* name : kFiles) pristine[name] = *drive->Get(name);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 100000) return 0;
  drive->Clear();
  for (const char* name : kFiles) drive->Put(name, pristine[name].data(), pristine[name].size());
  drive->Put(kFiles[data[0] % 4], data + 1, size - 1);
  SilentConsole console;
  const std::vector<std::string> parameters = {"C:\\ALT", "C:\\NEU"};
  // A small page cache: pages are evicted and read again, as in a large catalogue.
  karto::RunConverter(parameters, console, 16);
  karto::CloseAllRecordFiles();
  karto::ReleasePageCache();
  return 0;
}
