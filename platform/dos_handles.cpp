// The DOS handle table. Handles 0..4 belong to the standard devices, so files get
// 5 and up. Duplicated handles share one open file and its position, as DOS
// shares one system file table entry between them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_devices.h"
#include "platform/dos_path.h"
#include "platform/drive.h"
#include "platform/drive_table.h"
#include "platform/fault_injection.h"

namespace dos {

namespace {
constexpr Handle kFirstHandle = 5;
constexpr std::size_t kHandleCount = 250;
constexpr uint32_t kReserveAhead = 1u << 20;

struct OpenFile {
  std::shared_ptr<Drive> drive;  // keeps the drive alive while the file is open
  std::unique_ptr<DriveFile> file;
  OpenMode mode = OpenMode::kRead;
  uint32_t position = 0;
  uint32_t reservedEnd = 0;  // disk space is set aside up to here
  // A time stamp set through the handle; writes after it must not replace it.
  std::optional<std::pair<uint16_t, uint16_t>> stamp;
  // The file's name on its drive when CreateWhole made it.
  std::optional<std::string> wholePath;

  // The end of the last handle: the stamp goes on last, then the file is closed
  // (`later`: left to go in place with others).
  uint16_t Finish(bool later = false) {
    if (stamp) file->SetTime(stamp->first, stamp->second);
    stamp.reset();
    return later ? file->CloseToWait() : file->Close();
  }
  ~OpenFile() {
    if (stamp && file) file->SetTime(stamp->first, stamp->second);
  }
};

std::array<std::shared_ptr<OpenFile>, kHandleCount> handles;
FaultInjector injector = nullptr;

// A DOS file position is 32 bits; a transfer stops at its end instead of wrapping.
uint32_t Room(uint32_t position, uint32_t length) { return std::min<uint32_t>(length, UINT32_MAX - position); }

uint16_t Inject(Operation operation, Handle handle) { return injector ? injector(operation, handle) : uint16_t{kOk}; }

// The table's own entry: a call that cannot close the handle while it runs (a
// read, a write, a seek: the engine makes two of them for every page it reads)
// uses it without taking a share of the file.
const std::shared_ptr<OpenFile>& Lookup(Handle handle) {
  static const std::shared_ptr<OpenFile> none;
  if (handle < kFirstHandle || static_cast<std::size_t>(handle - kFirstHandle) >= kHandleCount) return none;
  return handles[handle - kFirstHandle];
}

uint16_t Register(std::shared_ptr<OpenFile> open, Handle& handle) {
  for (std::size_t i = 0; i < kHandleCount; ++i) {
    if (!handles[i]) {
      handles[i] = std::move(open);
      handle = static_cast<Handle>(kFirstHandle + i);
      return kOk;
    }
  }
  return kTooManyOpenFiles;
}

// Resolves a file name for the handle and name calls, which report a drive that
// does not exist as a path that does not exist.
uint16_t ResolveFile(std::string_view path, ResolvedPath& resolved, std::shared_ptr<Drive>& drive) {
  if (const uint16_t error = ResolvePath(path, resolved)) return error == kInvalidDrive ? uint16_t{kPathNotFound} : error;
  drive = SharedDrive(resolved.drive);
  if (resolved.path == "\\") return kAccessDenied;  // the root is not a file
  return kOk;
}

// Whether a device name ("LPT1", "NUL" ...) reaches the device or the entry of that name.
enum class Devices : bool { kEntry, kDevice };

// `whole`: a create whose file takes its name when closed, on the diskette of
// `serial` (0: any).
uint16_t OpenWith(std::string_view path, Operation operation, OpenMode mode, uint8_t attributes,
                  Devices devices, Handle& handle, bool whole = false, uint32_t serial = 0) {
  handle = kNoHandle;
  if (const uint16_t error = Inject(operation, kNoHandle)) return error;
  auto open = std::make_shared<OpenFile>();
  open->mode = mode;
  if (devices == Devices::kDevice && OpenDevice(path, open->file)) return Register(std::move(open), handle);
  ResolvedPath resolved;
  std::shared_ptr<Drive> drive;
  if (const uint16_t error = ResolveFile(path, resolved, drive)) return error;
  open->drive = drive;
  uint16_t error = kOk;
  if (operation != Operation::kCreate) {
    error = drive->OpenFile(resolved.path, mode, open->file);
  } else if (!whole) {
    error = drive->CreateFile(resolved.path, attributes, open->file);
  } else {
    error = drive->CreateWholeFile(resolved.path, attributes, serial, open->file);
    open->wholePath = resolved.path;
  }
  if (error) return error;
  error = Register(open, handle);
  if (error && open->wholePath && !open->file->Discard()) {
    open->file.reset();
    drive->DeleteFile(*open->wholePath);
  }
  return error;
}
}  // namespace

void SetFaultInjector(FaultInjector faultInjector) { injector = faultInjector; }

uint16_t InjectedFault(Operation operation) { return Inject(operation, kNoHandle); }

namespace {
uint16_t CreateWith(std::string_view path, uint8_t attributes, Devices devices, Handle& handle) {
  if (attributes & (kVolumeLabel | kDirectory)) return kAccessDenied;
  return OpenWith(path, Operation::kCreate, OpenMode::kReadWrite, attributes, devices, handle);
}

uint16_t OpenIn(std::string_view path, OpenMode mode, Devices devices, Handle& handle) {
  if (mode != OpenMode::kRead && mode != OpenMode::kWrite && mode != OpenMode::kReadWrite) {
    handle = kNoHandle;
    return kInvalidAccess;
  }
  return OpenWith(path, Operation::kOpen, mode, 0, devices, handle);
}
}  // namespace

uint16_t Create(std::string_view path, uint8_t attributes, Handle& handle) {
  return CreateWith(path, attributes, Devices::kDevice, handle);
}
uint16_t CreateEntry(std::string_view path, uint8_t attributes, Handle& handle) {
  return CreateWith(path, attributes, Devices::kEntry, handle);
}
uint16_t Open(std::string_view path, OpenMode mode, Handle& handle) {
  return OpenIn(path, mode, Devices::kDevice, handle);
}
uint16_t OpenEntry(std::string_view path, OpenMode mode, Handle& handle) {
  return OpenIn(path, mode, Devices::kEntry, handle);
}
uint16_t CreateWhole(std::string_view path, uint8_t attributes, uint32_t serial, Handle& handle) {
  if (attributes & (kVolumeLabel | kDirectory)) return kAccessDenied;
  return OpenWith(path, Operation::kCreate, OpenMode::kReadWrite, attributes, Devices::kEntry, handle, true, serial);
}

namespace {
uint16_t CloseHandle(Handle handle, bool later) {
  std::shared_ptr<OpenFile> open = Lookup(handle);
  if (!open) return kInvalidHandle;
  handles[handle - kFirstHandle].reset();
  // Closing one of several handles of a file makes DOS write it out.
  if (open.use_count() > 1) return open->file->Commit();
  return open->Finish(later);
}
}  // namespace

uint16_t Close(Handle handle) { return CloseHandle(handle, false); }
uint16_t CloseToPlaceLater(Handle handle) { return CloseHandle(handle, true); }

uint16_t Discard(Handle handle) {
  std::shared_ptr<OpenFile> open = Lookup(handle);
  if (!open) return kInvalidHandle;
  // Its duplicates share the file: they go with it.
  for (std::shared_ptr<OpenFile>& slot : handles)
    if (slot == open) slot.reset();
  if (!open->wholePath) return open->Finish();
  open->stamp.reset();
  if (open->file->Discard()) return kOk;
  open->file.reset();
  return open->drive->DeleteFile(*open->wholePath);
}

namespace {
using DriveRead = uint16_t (DriveFile::*)(uint32_t, void*, uint32_t, uint32_t&);

// A read from `position` (the file position when none is given), which moves the
// file position past the bytes read.
uint16_t ReadThrough(Handle handle, const uint32_t* position, DriveRead read, void* buffer, uint32_t length,
                     uint32_t& transferred) {
  transferred = 0;
  const auto& open = Lookup(handle);
  if (!open) return kInvalidHandle;
  if (open->mode == OpenMode::kWrite) return kAccessDenied;
  if (const uint16_t error = Inject(Operation::kRead, handle)) return error;
  if (position != nullptr) open->position = *position;
  if (length == 0) return kOk;
  const uint16_t error = (open->file.get()->*read)(open->position, buffer, Room(open->position, length), transferred);
  open->position += transferred;
  return error;
}
}  // namespace

uint16_t Read(Handle handle, void* buffer, uint32_t length, uint32_t& transferred) {
  return ReadThrough(handle, nullptr, &DriveFile::ReadAt, buffer, length, transferred);
}

uint16_t ReadScattered(Handle handle, uint32_t position, void* buffer, uint32_t length, uint32_t& transferred) {
  return ReadThrough(handle, &position, &DriveFile::ReadScattered, buffer, length, transferred);
}

uint16_t Write(Handle handle, const void* buffer, uint32_t length, uint32_t& transferred) {
  transferred = 0;
  const auto& open = Lookup(handle);
  if (!open) return kInvalidHandle;
  if (open->mode == OpenMode::kRead) return kAccessDenied;
  if (const uint16_t error = Inject(Operation::kWrite, handle)) return error;
  if (length == 0) return open->file->Truncate(open->position);
  const uint16_t error = open->file->WriteAt(open->position, buffer, Room(open->position, length), transferred);
  open->position += transferred;
  return error;
}

uint16_t Seek(Handle handle, int32_t offset, SeekOrigin origin, uint32_t& position) {
  const auto& open = Lookup(handle);
  if (!open) return kInvalidHandle;
  int64_t base = 0;
  switch (origin) {
    case SeekOrigin::kBegin: break;
    case SeekOrigin::kCurrent: base = open->position; break;
    case SeekOrigin::kEnd: {
      uint32_t size = 0;
      if (const uint16_t error = open->file->Size(size)) return error;
      base = size;
      break;
    }
    default: return kInvalidFunction;
  }
  const int64_t target = base + offset;
  // DOS would wrap to a position near 4 GB; a write there would make a huge file.
  if (target < 0 || target > UINT32_MAX) return kSeekError;
  open->position = static_cast<uint32_t>(target);
  position = open->position;
  return kOk;
}

uint16_t ReserveSpace(Handle handle, uint32_t position, uint32_t length, bool& reserved) {
  reserved = false;
  const auto open = Lookup(handle);
  if (!open) return kInvalidHandle;
  if (open->mode == OpenMode::kRead) return kAccessDenied;
  if (const uint16_t error = Inject(Operation::kWrite, handle)) return error;
  length = Room(position, length);
  if (position + length <= open->reservedEnd) return reserved = true, kOk;
  // Ahead when the disk has room for it, else just what was asked.
  for (const uint32_t wanted : {std::max(length, Room(position, kReserveAhead)), length}) {
    if (open->file->Reserve(position, wanted)) {
      open->reservedEnd = position + wanted;
      return reserved = true, kOk;
    }
  }
  return kOk;
}

uint16_t WillRead(Handle handle, uint32_t position, uint32_t length) {
  const auto open = Lookup(handle);
  if (!open) return kInvalidHandle;
  open->file->WillRead(position, Room(position, length));
  return kOk;
}

uint16_t CommitFiles(std::span<const Handle> handles) {
  std::vector<std::shared_ptr<OpenFile>> files;
  for (const Handle handle : handles) {
    auto open = Lookup(handle);
    if (!open) return kInvalidHandle;
    files.push_back(std::move(open));
  }
  std::vector<uint16_t> results(files.size(), kOk);
  std::vector<std::thread> syncs;
  for (std::size_t i = 0; i < files.size(); ++i) {
    DriveFile& file = *files[i]->file;
    uint16_t& result = results[i];
    // The last one runs here while the others run beside it.
    if (file.CommitsOnItsOwn() && i + 1 < files.size()) {
      try {
        syncs.emplace_back([&file, &result] { result = file.Commit(); });
        continue;
      } catch (const std::system_error&) {
        // No thread to be had: this one waits its turn.
      }
    }
    result = file.Commit();
  }
  for (std::thread& sync : syncs) sync.join();
  for (const uint16_t result : results)
    if (result != kOk) return result;
  return kOk;
}

uint16_t Duplicate(Handle handle, Handle& copy) {
  copy = kNoHandle;
  auto open = Lookup(handle);
  if (!open) return kInvalidHandle;
  return Register(std::move(open), copy);
}

uint16_t LockFile(Handle handle, bool exclusive) {
  const auto open = Lookup(handle);
  if (!open) return kInvalidHandle;
  if (exclusive && open->mode == OpenMode::kRead) return kAccessDenied;
  return open->file->Lock(exclusive);
}

uint16_t GetFileTime(Handle handle, uint16_t& time, uint16_t& date) {
  const auto open = Lookup(handle);
  if (!open) return kInvalidHandle;
  if (open->stamp) {
    std::tie(time, date) = *open->stamp;
    return kOk;
  }
  return open->file->GetTime(time, date);
}

uint16_t SetFileTime(Handle handle, uint16_t time, uint16_t date) {
  const auto open = Lookup(handle);
  if (!open) return kInvalidHandle;
  if (const uint16_t error = open->file->SetTime(time, date)) return error;
  open->stamp = {time, date};
  return kOk;
}

}  // namespace dos
