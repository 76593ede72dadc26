// ZOO: the archive header points to the first directory entry, every entry to the
// next; the entry whose next pointer is 0 only closes the chain.
#include "readin/archive_buffer.h"
#include "readin/archive_scan.h"
#include "catalogue/key_text.h"
#include "platform/cp437.h"

namespace karto {

namespace {
constexpr uint32_t kTag = 0xFDC4A7DC;
constexpr uint32_t kEntrySize = 51;
constexpr uint32_t kNameOffset = 38;
constexpr uint32_t kNameField = 13;
}  // namespace

ArchiveScan ScanZooMembers(ByteSource& source, const MemberSink& sink) {
  ArchiveBuffer buffer(source);
  buffer.RefillAt(0);
  if (buffer.error() != 0) return {ArchiveFailure::kReadError, buffer.error()};
  if (buffer.valid() < 28) return {ArchiveFailure::kFormat, 0};
  uint64_t entry = DoubleWord(buffer.data() + 24);

  for (;;) {
    buffer.RefillAt(entry);
    if (buffer.error() != 0) return {ArchiveFailure::kReadError, buffer.error()};
    if (buffer.valid() < kEntrySize) break;  // end of file, or an entry cut off by it
    const uint8_t* header = buffer.data();
    const uint32_t next = DoubleWord(header + 6);
    if (next == 0) break;
    if (DoubleWord(header) != kTag) {
      if (buffer.lastBlock()) break;
      return {ArchiveFailure::kFormat, 0};
    }
    ArchiveMember member;
    for (uint32_t i = 0; i < kNameField - 1 && header[kNameOffset + i] != 0; ++i)
      member.storedName += static_cast<char>(header[kNameOffset + i]);
    member.storedName = cp437::UpperCase(member.storedName);
    member.size = DoubleWord(header + 20);
    member.timeStamp = TimeAndDate(Word(header + 16), Word(header + 14));
    sink(member);
    // A chain that points back would never end.
    if (next <= entry) return {ArchiveFailure::kFormat, 0};
    entry = next;
  }
  return {};
}

}  // namespace karto
