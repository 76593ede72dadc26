// LZH: level-0, level-1 and level-2 headers ("-lh?-" methods). A level-0/1 header
// begins with its size byte (not counting the size and checksum bytes), a level-2
// header with its whole size as a word; a first byte of 0 ends the archive (LHA
// pads a level-2 header whose size would end in a 0 byte). A level-1 header's
// extended headers count as packed data, a level-2 header's belong to the header,
// and a level-0 header may carry extra bytes behind the name, so the next header is
// found by the sizes.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/host_errors.h"
#include "readin/archive_buffer.h"
#include "readin/archive_scan.h"

namespace karto {

namespace {
// Offsets counted from the header's first byte.
constexpr uint32_t kNameOffset = 22;         // levels 0 and 1: name length at 21
constexpr uint32_t kLevelTwoFixedSize = 26;  // level 2: first extended header at 26
constexpr uint8_t kFileNameHeader = 0x01;

// The file-name extended header of a level-2 header (bytes from 0 up to its size);
// directory entries have none and give an empty name, as at level 1. Nothing when
// the chain of extended headers runs past the header.
std::optional<std::string> LevelTwoName(const std::vector<uint8_t>& header) {
  std::string name;
  uint32_t at = kLevelTwoFixedSize;
  uint32_t size = Word(header.data() + 24);
  while (size != 0) {
    // Each extended header: its type byte, its data, the size of the next one.
    if (size < 3 || at + size > header.size()) return std::nullopt;
    if (header[at] == kFileNameHeader)
      name.assign(reinterpret_cast<const char*>(header.data() + at + 1), size - 3);
    at += size;
    size = Word(header.data() + at - 2);
  }
  return name;
}

// DOS LHA writes a level-2 time stamp as Unix time; DOS shows it in local time.
uint32_t LocalDosStamp(uint32_t unixTime) {
  uint16_t time = 0, date = 0;
  dos::PackDosTime(static_cast<std::time_t>(unixTime), time, date);
  return TimeAndDate(time, date);
}
}  // namespace

ArchiveScan ScanLzhMembers(ByteSource& source, const MemberSink& sink) {
  ArchiveBuffer buffer(source);
  buffer.RefillAt(0);
  for (;;) {
    const uint64_t start = buffer.NextPosition();
    std::vector<uint8_t> header(kNameOffset + 255);
    header[0] = buffer.NextByte();
    if (buffer.endOfFile() || header[0] == 0) break;
    header[1] = buffer.NextByte();
    buffer.Read(&header[2], 3);
    if (buffer.endOfFile()) break;
    if (std::memcmp(&header[2], "-lh", 3) != 0) {
      if (buffer.lastBlock()) break;
      return {ArchiveFailure::kFormat, 0};
    }
    buffer.Read(&header[5], kNameOffset - 5);
    if (buffer.endOfFile()) break;  // a header cut off by the end lists nothing
    const uint8_t level = header[20];
    const uint32_t packed = DoubleWord(&header[7]);
    ArchiveMember member;
    member.size = DoubleWord(&header[11]);
    uint64_t next = 0;
    std::string name;
    if (level <= 1) {
      const uint8_t nameLength = header[21];
      buffer.Read(&header[kNameOffset], nameLength);
      if (buffer.endOfFile()) break;
      name.assign(reinterpret_cast<const char*>(&header[kNameOffset]), nameLength);
      member.timeStamp = DoubleWord(&header[15]);
      next = start + 2 + header[0] + packed;
    } else if (level == 2) {
      const uint32_t headerSize = Word(&header[0]);
      if (headerSize < kLevelTwoFixedSize) return {ArchiveFailure::kFormat, 0};
      header.resize(headerSize);
      buffer.Read(&header[kNameOffset], headerSize - kNameOffset);
      if (buffer.endOfFile()) break;
      const std::optional<std::string> stored = LevelTwoName(header);
      if (!stored) return {ArchiveFailure::kFormat, 0};
      name = *stored;
      member.timeStamp = LocalDosStamp(DoubleWord(&header[15]));
      next = start + headerSize + packed;
    } else {
      // Level 3 keeps its sizes in other places; these offsets would give rubbish.
      return {ArchiveFailure::kFormat, 0};
    }
    // Its first 12 characters, as every reader takes them, so that one member gets
    // the same catalogue name from each archive format.
    member.storedName = name.substr(0, 12);
    sink(member);
    buffer.RefillAt(next);
  }
  if (buffer.error() != 0) return {ArchiveFailure::kReadError, buffer.error()};
  return {};
}

}  // namespace karto
