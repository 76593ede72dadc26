// ARJ: a main header, then one basic header per entry, each followed by its packed
// data; a basic header of size 0 ends the archive.
#include "readin/archive_buffer.h"
#include "readin/archive_scan.h"

namespace karto {

namespace {
constexpr uint8_t kId0 = 0x60;
constexpr uint8_t kId1 = 0xEA;
// 2 bytes id, 2 bytes size, the basic header, 4 bytes CRC, 2 bytes extended size.
constexpr uint64_t kFrame = 10;
// The smallest first-header size; newer archivers write larger ones (46 with
// the extra time stamps), and the name follows the first header.
constexpr uint32_t kOldFirstHeader = 30;
}  // namespace

ArchiveScan ScanArjMembers(ByteSource& source, const MemberSink& sink) {
  ArchiveBuffer buffer(source);
  buffer.RefillAt(0);
  if (buffer.error() != 0) return {ArchiveFailure::kReadError, buffer.error()};
  if (buffer.valid() < 4) return {ArchiveFailure::kFormat, 0};
  uint64_t entry = Word(buffer.data() + 2) + kFrame;

  for (;;) {
    buffer.RefillAt(entry);
    if (buffer.error() != 0) return {ArchiveFailure::kReadError, buffer.error()};
    if (buffer.endOfFile()) break;
    const uint8_t* header = buffer.data();
    const uint32_t valid = buffer.valid();
    if (valid < 4 || header[0] != kId0 || header[1] != kId1) {
      if (buffer.lastBlock()) break;
      return {ArchiveFailure::kFormat, 0};
    }
    const uint32_t basicSize = Word(header + 2);
    if (basicSize == 0) break;
    const uint32_t headerEnd = std::min(4 + basicSize, valid);
    if (headerEnd < 4 + kOldFirstHeader) break;  // cut off by the end of the file
    const uint32_t nameStart = 4 + std::max<uint32_t>(header[4], kOldFirstHeader);
    ArchiveMember member;
    for (uint32_t i = nameStart; i < headerEnd && header[i] != 0 && member.storedName.size() < 12; ++i)
      member.storedName += static_cast<char>(header[i]);
    member.timeStamp = DoubleWord(header + 12);
    member.size = DoubleWord(header + 20);
    sink(member);
    entry += basicSize + DoubleWord(header + 16) + kFrame;
  }
  return {};
}

}  // namespace karto
