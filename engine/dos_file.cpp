/*
 * Carries out file operations through the DOS services and turns their errors into engine codes.
 * Check records a failure in the status and returns false, so that steps can be chained and stop
 * at the first one that fails. DosReadAt, DosWriteAt and DosWriteZeros seek once and then move the
 * data in pieces that a single DOS call can take, each continuing at the file position the last
 * one left. DosCommit and DosCopyFile are built on the smaller operations, and the commit relies
 * on the name and lock kept with the handle.
 */
#include "engine/dos_file.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "engine/status.h"

namespace karto {
namespace {

// A single DOS read or write moves less than 64 KB.
constexpr uint32_t kMaxPiece = 65520;
// Large enough for the biggest index frame (10 pages of 2,424 bytes), so a new
// frame is one write.
constexpr uint32_t kZeroPiece = 24576;
constexpr uint32_t kCopyBuffer = 63488;

// The operation an error came from, since the same DOS error can mean different things:
// kPathNotFound is a missing path for a create but a missing file for an open.
enum class Call { kCreate, kOpen, kClose, kDelete, kRename, kSeek, kRead, kWrite, kLock };

uint16_t EngineCodeFor(Call call, uint16_t error) {
  if (error == dos::kNotReady) return kDriveNotReady;
  // A read-only file, file system or image: the DOS code stays, so that the user
  // reads what happened instead of an unknown failure.
  if (error == dos::kAccessDenied || error == dos::kWriteProtected || error == dos::kSharingViolation)
    return error;
  switch (call) {
    case Call::kCreate:
      if (error == dos::kPathNotFound) return kEnginePathNotFound;
      if (error == dos::kTooManyOpenFiles) return kEngineTooManyOpenFiles;
      break;
    case Call::kOpen:
      if (error == dos::kFileNotFound || error == dos::kPathNotFound) return kEngineFileNotFound;
      if (error == dos::kTooManyOpenFiles) return kEngineTooManyOpenFiles;
      break;
    case Call::kDelete:
      if (error == dos::kFileNotFound || error == dos::kPathNotFound) return kEngineFileNotFound;
      break;
    case Call::kRename:
      if (error == dos::kFileNotFound || error == dos::kPathNotFound) return kEngineFileNotFound;
      if (error == dos::kNotSameDevice) return kEnginePathNotFound;
      break;
    case Call::kClose:
    case Call::kSeek:
    case Call::kRead:
    case Call::kWrite:
    case Call::kLock:
      if (error == dos::kInvalidHandle) return kEngineInvalidHandle;
      break;
  }
  return kOtherDosError;
}

bool Check(Call call, uint16_t error) {
  return error == dos::kOk || Fail(EngineCodeFor(call, error));
}

// Fewer bytes than asked for still count as success here; true with 0 bytes is the end of the
// file, which ends the loop in DosCopyFile.
bool ReadSome(DosFileHandle& file, void* buffer, uint32_t length, uint32_t& transferred) {
  transferred = 0;
  return Check(Call::kRead, dos::Read(file.handle, buffer, length, transferred));
}

bool SeekTo(DosFileHandle& file, int64_t position, uint16_t beyondCode) {
  if (position < 0 || position > std::numeric_limits<int32_t>::max()) return Fail(beyondCode);
  uint32_t reached = 0;
  return Check(Call::kSeek, dos::Seek(file.handle, static_cast<int32_t>(position),
                                      dos::SeekOrigin::kBegin, reached));
}

}  // namespace

// The file must not be open, because its handle is overwritten without being closed.
void DosPrepareHandle(DosFileHandle& file, std::string_view name) {
  file.handle = dos::kNoHandle;
  file.lock = FileLock::kNone;
  file.name.assign(name.substr(0, kMaxFileNameLength));
}

bool DosCreate(DosFileHandle& file) {
  return Check(Call::kCreate, dos::Create(file.name, 0, file.handle));
}

bool DosOpen(DosFileHandle& file, dos::OpenMode mode) {
  return Check(Call::kOpen, dos::Open(file.name, mode, file.handle));
}

// kNone makes no DOS call and so releases nothing; this lets DosCommit pass on whatever lock was
// recorded.
bool DosLock(DosFileHandle& file, FileLock lock) {
  if (lock != FileLock::kNone &&
      !Check(Call::kLock, dos::LockFile(file.handle, lock == FileLock::kExclusive)))
    return false;
  file.lock = lock;
  return true;
}

bool DosClose(DosFileHandle& file) {
  if (!Check(Call::kClose, dos::Close(file.handle))) return false;
  file.handle = dos::kNoHandle;
  file.lock = FileLock::kNone;
  return true;
}

bool DosDelete(std::string_view name) { return Check(Call::kDelete, dos::Delete(name)); }

bool DosRename(DosFileHandle& file, std::string_view newName) {
  if (!Check(Call::kRename, dos::Rename(file.name, newName))) return false;
  // DosCommit may open the file again by this name, so it has to follow the rename.
  file.name.assign(newName.substr(0, kMaxFileNameLength));
  return true;
}

bool DosExists(std::string_view name) {
  const uint16_t error = dos::Exists(name);
  if (error == dos::kNotReady) Fail(kDriveNotReady);
  return error == dos::kOk;
}

uint32_t DosReadSome(DosFileHandle& file, void* buffer, uint32_t length) {
  uint32_t transferred = 0;
  return ReadSome(file, buffer, length, transferred) ? transferred : 0;
}

// Makes a single DOS read, so the length must stay below 64 KB; DosReadAt splits longer ones.
bool DosReadExact(DosFileHandle& file, void* buffer, uint32_t length) {
  uint32_t transferred = 0;
  if (!ReadSome(file, buffer, length, transferred)) return false;
  return transferred == length || Fail(kShortRead);
}

// A full disk shows as fewer bytes written without a DOS error. The length must not be 0, because
// a DOS write of 0 bytes cuts the file at the current position.
bool DosWriteExact(DosFileHandle& file, const void* buffer, uint32_t length) {
  uint32_t transferred = 0;
  if (!Check(Call::kWrite, dos::Write(file.handle, buffer, length, transferred))) return false;
  return transferred == length || Fail(kShortWrite);
}

bool DosReadAt(DosFileHandle& file, int64_t position, uint32_t length, void* buffer) {
  if (!SeekTo(file, position, kShortRead)) return false;
  auto* bytes = static_cast<uint8_t*>(buffer);
  // Each piece moves the file position on, so one seek is enough. 150,000 bytes are read as
  // 65,520, 65,520 and 18,960.
  while (length > 0) {
    const uint32_t piece = std::min(length, kMaxPiece);
    if (!DosReadExact(file, bytes, piece)) return false;
    bytes += piece;
    length -= piece;
  }
  return true;
}

bool DosReadScattered(DosFileHandle& file, int64_t position, uint32_t length, void* buffer) {
  // The position goes along with the read, so no SeekTo checks it; the end of the range is tested
  // here too.
  if (position < 0 || position + length > std::numeric_limits<int32_t>::max()) return Fail(kShortRead);
  uint32_t transferred = 0;
  if (!Check(Call::kRead, dos::ReadScattered(file.handle, static_cast<uint32_t>(position), buffer, length,
                                             transferred)))
    return false;
  return transferred == length || Fail(kShortRead);
}

void DosWillRead(DosFileHandle& file, int64_t position, uint32_t length) {
  if (position < 0 || position > std::numeric_limits<uint32_t>::max()) return;
  dos::WillRead(file.handle, static_cast<uint32_t>(position), length);
}

bool DosWriteAt(DosFileHandle& file, int64_t position, uint32_t length, const void* buffer) {
  // SeekTo checks only the start. Position 2,147,483,000 with 1,000 bytes would pass there but end
  // beyond 2,147,483,647, so it is refused here before part of the block is written.
  if (position + length > std::numeric_limits<int32_t>::max()) return Fail(kShortWrite);
  if (!SeekTo(file, position, kShortWrite)) return false;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (length > 0) {
    const uint32_t piece = std::min(length, kMaxPiece);
    if (!DosWriteExact(file, bytes, piece)) return false;
    bytes += piece;
    length -= piece;
  }
  return true;
}

bool DosWriteZeros(DosFileHandle& file, int64_t position, uint32_t length) {
  static const uint8_t zeros[kZeroPiece] = {};
  if (position + length > std::numeric_limits<int32_t>::max()) return Fail(kShortWrite);
  if (!SeekTo(file, position, kShortWrite)) return false;
  while (length > 0) {
    const uint32_t piece = std::min(length, kZeroPiece);
    if (!DosWriteExact(file, zeros, piece)) return false;
    length -= piece;
  }
  return true;
}

bool DosReserve(DosFileHandle& file, int64_t position, uint32_t length) {
  // No code is recorded, so the caller goes on to write at once, and DosWriteAt then reports the
  // range as kShortWrite.
  if (position < 0 || position + length > std::numeric_limits<int32_t>::max()) return false;
  bool reserved = false;
  return Check(Call::kWrite, dos::ReserveSpace(file.handle, static_cast<uint32_t>(position), length, reserved)) &&
         reserved;
}

// Leaves the file position at the end, so a read that follows without a seek would get no bytes.
bool DosFileSize(DosFileHandle& file, uint32_t& size) {
  return Check(Call::kSeek, dos::Seek(file.handle, 0, dos::SeekOrigin::kEnd, size));
}

bool DosTruncateAt(DosFileHandle& file, int64_t position) {
  if (!SeekTo(file, position, kShortWrite)) return false;
  uint32_t transferred = 0;
  return Check(Call::kWrite, dos::Write(file.handle, nullptr, 0, transferred));
}

bool DosCommit(DosFileHandle& file) {
  dos::Handle copy = dos::kNoHandle;
  // Closing a duplicate makes DOS write out the buffers and the directory entry while the file's
  // own handle stays open.
  if (dos::Duplicate(file.handle, copy) == dos::kOk) {
    const uint16_t error = dos::Close(copy);
    if (error == dos::kOk) return true;
    return Fail(error == dos::kInvalidHandle ? kEngineInvalidHandle : kOtherDosError);
  }
  // Without a spare handle the file itself is closed and opened again, with its lock.
  const FileLock lock = file.lock;
  // DosClose clears the recorded lock, hence the copy. After the reopening the file position is
  // back at 0; if the open fails, the file stays closed.
  return DosClose(file) && DosOpen(file) && DosLock(file, lock);
}

bool DosCommitAll(std::span<const dos::Handle> handles) {
  const uint16_t error = dos::CommitFiles(handles);
  return error == dos::kOk || Fail(error == dos::kInvalidHandle ? kEngineInvalidHandle : kOtherDosError);
}

bool DosCopyFile(std::string_view source, std::string_view target, bool deleteSource) {
  std::vector<uint8_t> buffer;
  try {
    // The buffer comes before the files, so that a lack of memory is met before a target is
    // created.
    buffer.resize(kCopyBuffer);
  } catch (const std::bad_alloc&) {
    return Fail(kNoCopyBuffer);
  }
  DosFileHandle from, to;
  DosPrepareHandle(from, source);
  DosPrepareHandle(to, target);
  if (!DosOpen(from)) return false;
  if (!DosCreate(to)) {
    // The close may record a failure of its own, so the code of the create is kept and set again.
    const uint16_t code = dbError;
    DosClose(from);
    return Fail(code);
  }
  bool ok = true;
  for (;;) {
    uint32_t got = 0;
    if (!ReadSome(from, buffer.data(), kCopyBuffer, got)) { ok = false; break; }
    if (got == 0) break;
    if (!DosWriteExact(to, buffer.data(), got)) { ok = false; break; }
  }
  // Close both whatever happened; the first failure is the one reported.
  const uint16_t firstCode = ok ? 0 : dbError;
  const bool closedFrom = DosClose(from);
  const bool closedTo = DosClose(to);
  if (!ok) return Fail(firstCode);
  if (!closedFrom || !closedTo) return false;
  // The source is deleted only once the target has been written and closed without an error.
  return !deleteSource || DosDelete(source);
}

}  // namespace karto
