// LZH: level-0 and level-1 headers ("-lh?-" methods). Each header begins with its
// size (not counting the size and checksum bytes); a size of 0 ends the archive.
// A level-1 header's extended headers count as packed data, and a level-0 header
// may carry extra bytes behind the name, so the next header is found by the size.
#include <algorithm>
#include <cstring>

#include "readin/archive_buffer.h"
#include "readin/archive_scan.h"

namespace karto {

namespace {
// Offsets counted from the header's size byte.
constexpr uint32_t kNameOffset = 22;
}  // namespace

ArchiveScan ScanLzhMembers(ByteSource& source, const MemberSink& sink) {
  ArchiveBuffer buffer(source);
  buffer.RefillAt(0);
  for (;;) {
    const uint64_t start = buffer.NextPosition();
    uint8_t header[kNameOffset + 255] = {};
    header[0] = buffer.NextByte();
    if (buffer.endOfFile() || header[0] == 0) break;
    header[1] = buffer.NextByte();
    buffer.Read(header + 2, 3);
    if (buffer.endOfFile()) break;
    if (std::memcmp(header + 2, "-lh", 3) != 0) {
      if (buffer.lastBlock()) break;
      return {ArchiveFailure::kFormat, 0};
    }
    buffer.Read(header + 5, kNameOffset - 5);
    if (buffer.endOfFile()) break;  // a header cut off by the end lists nothing
    // Level 2 and 3 headers keep the name elsewhere; these offsets would give rubbish.
    if (header[20] > 1) return {ArchiveFailure::kFormat, 0};
    const uint8_t nameLength = header[21];
    buffer.Read(header + kNameOffset, nameLength);
    if (buffer.endOfFile()) break;
    const uint32_t packed = DoubleWord(header + 7);
    ArchiveMember member;
    // Its first 12 characters, as every reader takes them, so that one member gets
    // the same catalogue name from each archive format.
    member.storedName.assign(reinterpret_cast<const char*>(header + kNameOffset),
                             std::min<uint8_t>(nameLength, 12));
    member.size = DoubleWord(header + 11);
    member.timeStamp = DoubleWord(header + 15);
    sink(member);
    buffer.RefillAt(start + 2 + header[0] + packed);
  }
  if (buffer.error() != 0) return {ArchiveFailure::kReadError, buffer.error()};
  return {};
}

}  // namespace karto
