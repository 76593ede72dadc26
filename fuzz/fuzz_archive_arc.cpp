// Feeds arbitrary bytes to the ARC member scanner: it must end without a crash,
// a hang or a sanitizer report, whatever the archive holds.
#include <cstddef>
#include <cstdint>

#include "readin/archive_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  karto::MemoryByteSource source(data, size);
  karto::ScanArcMembers(source, [](const karto::ArchiveMember& member) {
    karto::MemberEntry(member, "FUZZ.ARC");
  });
  return 0;
}
