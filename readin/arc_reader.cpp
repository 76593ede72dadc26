// ARC and PAK: a chain of headers, each a 0x1A marker, a method byte and a fixed
// header, followed by the packed data.
#include "readin/archive_buffer.h"
#include "readin/archive_scan.h"

namespace karto {

namespace {
constexpr uint8_t kMarker = 0x1A;
constexpr int kMostRubbishBeforeMarker = 10;
// Header bytes after marker and method; method 1 lacks the unpacked size.
constexpr uint32_t kOldHeaderSize = 23;
constexpr uint32_t kHeaderSize = 27;

std::string ZeroTerminated(const uint8_t* p, std::size_t most) {
  std::string text;
  for (std::size_t i = 0; i < most && p[i] != 0; ++i) text += static_cast<char>(p[i]);
  return text;
}

// Passes over rubbish up to the next marker; false when there is none.
bool FindMarker(ArchiveBuffer& buffer) {
  for (int passed = 0; passed <= kMostRubbishBeforeMarker; ++passed) {
    const uint8_t byte = buffer.NextByte();
    if (buffer.endOfFile()) return false;
    if (byte == kMarker) return true;
  }
  return false;
}
}  // namespace

ArchiveScan ScanArcMembers(ByteSource& source, const MemberSink& sink) {
  ArchiveBuffer buffer(source);
  buffer.RefillAt(0);
  if (buffer.error() != 0) return {ArchiveFailure::kReadError, buffer.error()};
  if (buffer.valid() == 0 || buffer.data()[0] != kMarker) return {ArchiveFailure::kFormat, 0};

  while (!buffer.endOfFile()) {
    if (!FindMarker(buffer)) break;
    const uint8_t method = buffer.NextByte();
    if (buffer.endOfFile() || method == 0) break;
    uint8_t header[kHeaderSize] = {};
    buffer.Read(header, method == 1 ? kOldHeaderSize : kHeaderSize);
    // A header cut off by the end of the file lists nothing.
    if (buffer.endOfFile()) break;
    const uint32_t packed = DoubleWord(header + 13);
    ArchiveMember member;
    member.storedName = ZeroTerminated(header, 12);
    member.size = method == 1 ? packed : DoubleWord(header + 23);
    member.timeStamp = TimeAndDate(Word(header + 19), Word(header + 17));
    sink(member);
    buffer.Skip(packed);
  }
  if (buffer.error() != 0) return {ArchiveFailure::kReadError, buffer.error()};
  return {};
}

}  // namespace karto
