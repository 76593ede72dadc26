// ZIP: only the central directory is read, never the local headers. Its start is
// found by searching the file for the first central-directory signature; from there
// every signature found starts an entry.
#include <cstring>
#include <memory>
#include <new>

#include "readin/archive_buffer.h"
#include "readin/archive_scan.h"

namespace karto {

namespace {
constexpr uint32_t kSearchBlock = 30720;
constexpr uint8_t kSignature[4] = {'P', 'K', 0x01, 0x02};
constexpr uint16_t kReadPastEnd = 100;  // the run-time library's "Disk read error"

// Finds the first signature; a signature that straddles two search blocks is found
// too (the block keeps the last three bytes of its predecessor).
ArchiveScan FindCentralDirectory(ByteSource& source, uint64_t& found) {
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kSearchBlock + 3]);
  if (!block) return {ArchiveFailure::kOutOfMemory, 0};
  uint64_t position = 0;  // file position of block[carried]
  uint32_t carried = 0;
  for (;;) {
    uint32_t got = 0;
    if (const uint16_t error = source.ReadAt(position, block.get() + carried, kSearchBlock, got))
      return {ArchiveFailure::kReadError, error};
    if (position == 0 && (got < 2 || block[0] != 'P' || block[1] != 'K'))
      return {ArchiveFailure::kFormat, 0};
    const uint32_t length = carried + got;
    for (uint32_t i = 0; i + 4 <= length; ++i) {
      if (std::memcmp(block.get() + i, kSignature, 4) == 0) {
        found = position - carried + i;
        return {};
      }
    }
    if (got < kSearchBlock) return {ArchiveFailure::kNoDirectory, 0};
    carried = std::min<uint32_t>(length, 3);
    std::memmove(block.get(), block.get() + length - carried, carried);
    position += got;
  }
}

// The four-state signature match of the entry scan: "P" always starts a match, any
// byte outside "PK\1\2" resets it, and a K, 1 or 2 that does not continue the
// match leaves it where it was.
class SignatureMatch {
 public:
  bool Feed(uint8_t byte) {
    if (byte == 'P') {
      state_ = 1;
    } else if (byte == 'K' || byte == 0x01 || byte == 0x02) {
      if (byte == kSignature[state_]) ++state_;
      if (state_ == 4) {
        state_ = 0;
        return true;
      }
    } else {
      state_ = 0;
    }
    return false;
  }

 private:
  int state_ = 0;
};

// Fields of an entry; a field beyond the end of the file is a read error.
uint16_t ReadField(ByteSource& source, uint64_t position, uint8_t* out, uint32_t length) {
  uint32_t got = 0;
  if (const uint16_t error = source.ReadAt(position, out, length, got)) return error;
  return got == length ? 0 : kReadPastEnd;
}
}  // namespace

ArchiveScan ScanZipMembers(ByteSource& source, const MemberSink& sink) {
  uint64_t signature = 0;
  if (const ArchiveScan search = FindCentralDirectory(source, signature); !search.ok())
    return search;

  ArchiveBuffer buffer(source);
  buffer.RefillAt(signature >= 10 ? signature - 10 : 0);
  SignatureMatch match;
  uint64_t sig = 0;  // where the "P" of the match lies
  for (;;) {
    const uint64_t position = buffer.NextPosition();
    const uint8_t byte = buffer.NextByte();
    if (buffer.error() != 0) return {ArchiveFailure::kReadError, buffer.error()};
    if (buffer.endOfFile()) break;
    if (byte == 'P') sig = position;
    if (!match.Feed(byte)) continue;
    uint8_t fixed[46];
    if (const uint16_t error = ReadField(source, sig, fixed, sizeof fixed))
      return {ArchiveFailure::kReadError, error};
    const uint32_t nameLength = std::min<uint32_t>(Word(fixed + 28), 12);
    uint8_t name[12];
    if (const uint16_t error = ReadField(source, sig + 46, name, nameLength))
      return {ArchiveFailure::kReadError, error};
    ArchiveMember member;
    member.storedName.assign(reinterpret_cast<const char*>(name), nameLength);
    member.size = DoubleWord(fixed + 24);
    member.timeStamp = TimeAndDate(Word(fixed + 12), Word(fixed + 14));
    sink(member);
    buffer.RefillAt(sig + 46 + nameLength);
  }
  return {};
}

}  // namespace karto
