// The engine's thin layer over the DOS file handle services. Each call maps the
// DOS result to an engine code (drive not ready always becomes 10110), records a
// failure in dbOk/dbError and returns false; success leaves the status alone, so a
// caller resets it once per public operation. Also used by the catalogue rebuild.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace karto {

inline constexpr size_t kMaxFileNameLength = 64;

enum class FileLock : uint8_t { kNone, kShared, kExclusive };

struct DosFileHandle {
  dos::Handle handle = dos::kNoHandle;  // kNoHandle while the file is closed
  std::string name;                     // at most 64 characters
  FileLock lock = FileLock::kNone;      // held while the file is open
};

void DosPrepareHandle(DosFileHandle& file, std::string_view name);
bool DosCreate(DosFileHandle& file);
bool DosOpen(DosFileHandle& file, dos::OpenMode mode = dos::OpenMode::kReadWrite);
// Takes the advisory lock (dos::LockFile) for as long as the file stays open; a
// lock of another program in the way is dos::kSharingViolation, kept as it is so
// that the user reads what happened.
bool DosLock(DosFileHandle& file, FileLock lock);
bool DosClose(DosFileHandle& file);
bool DosDelete(std::string_view name);
bool DosRename(DosFileHandle& file, std::string_view newName);
// False for a missing file without setting a code; a drive that is not ready
// sets 10110.
bool DosExists(std::string_view name);

// Number of bytes read (0 after a failure, which is recorded).
uint32_t DosReadSome(DosFileHandle& file, void* buffer, uint32_t length);
bool DosReadExact(DosFileHandle& file, void* buffer, uint32_t length);
bool DosWriteExact(DosFileHandle& file, const void* buffer, uint32_t length);
// Seek, then transfer exactly; positions past what a DOS seek can reach fail
// like a short transfer.
bool DosReadAt(DosFileHandle& file, int64_t position, uint32_t length, void* buffer);
// The same for one of many reads scattered over a large file (dos::ReadScattered).
bool DosReadScattered(DosFileHandle& file, int64_t position, uint32_t length, void* buffer);
bool DosWriteAt(DosFileHandle& file, int64_t position, uint32_t length, const void* buffer);
// A hint that the bytes are read soon (dos::WillRead); it never fails and leaves
// the status alone.
void DosWillRead(DosFileHandle& file, int64_t position, uint32_t length);
bool DosWriteZeros(DosFileHandle& file, int64_t position, uint32_t length);
// True when disk space for the bytes was set aside without changing the file's
// length. False when it could not be: with dbOk the caller must write at once,
// otherwise the failure is recorded as a write's would be.
bool DosReserve(DosFileHandle& file, int64_t position, uint32_t length);
bool DosFileSize(DosFileHandle& file, uint32_t& size);
// Cuts the file at the position (a DOS write of 0 bytes there).
bool DosTruncateAt(DosFileHandle& file, int64_t position);
// Makes DOS write the file's buffers and directory entry.
bool DosCommit(DosFileHandle& file);
// Commits several open files with their syncs overlapping.
bool DosCommitAll(std::span<const dos::Handle> handles);
bool DosCopyFile(std::string_view source, std::string_view target, bool deleteSource);

}  // namespace karto
