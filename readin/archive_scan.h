// The member directories of ARC/PAK, ZIP, LZH, ARJ and ZOO archives, read without
// unpacking anything. Each scanner reads only the few fields it needs at their
// fixed offsets and hands every member to the sink in archive order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "readin/byte_source.h"
#include "readin/pending_list.h"

namespace karto {

struct ArchiveMember {
  // As stored, at most its first 12 characters (in every format alike).
  std::string storedName;
  uint32_t size = 0;       // unpacked size
  uint32_t timeStamp = 0;  // DOS time in the low word, date in the high word
};
using MemberSink = std::function<void(const ArchiveMember&)>;

enum class ArchiveFailure : uint8_t {
  kNone,
  kFormat,       // not this format, or a damaged header before the last block
  kNoDirectory,  // ZIP without a central directory: no message
  kReadError,    // errorCode holds the DOS or run-time code
  kOutOfMemory,  // no room for the ZIP search block
};
struct ArchiveScan {
  ArchiveFailure failure = ArchiveFailure::kNone;
  uint16_t errorCode = 0;
  bool ok() const { return failure == ArchiveFailure::kNone; }
};

ArchiveScan ScanArcMembers(ByteSource& source, const MemberSink& sink);  // also PAK
ArchiveScan ScanZipMembers(ByteSource& source, const MemberSink& sink);
ArchiveScan ScanLzhMembers(ByteSource& source, const MemberSink& sink);
ArchiveScan ScanArjMembers(ByteSource& source, const MemberSink& sink);
ArchiveScan ScanZooMembers(ByteSource& source, const MemberSink& sink);

// The catalogue entry of a member: the stored name split like a DOS path (the
// directory part runs to the last "\" or ":", a "/" is part of the name), name cut
// to 8 and extension to 3 characters.
PendingEntry MemberEntry(const ArchiveMember& member, std::string_view archiveName);

}  // namespace karto
