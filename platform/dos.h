// The DOS services KARTO and WANDLER are written against, with DOS results.
//
// Names are DOS paths in CP437: an optional drive letter ("A:".."J:"), backslashes,
// 8.3 components, "." and "..", matched without regard to case. A path without a
// drive is on the current drive, a path without a leading backslash is relative to
// that drive's current directory. Every call returns 0 or a DOS error number (the
// constants below); none of them throws or shows anything.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace dos {

// DOS error numbers and critical-error codes as the run-time library reports them.
enum Error : uint16_t {
  kOk = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInsufficientMemory = 8,
  kInvalidAccess = 12,
  kInvalidDrive = 15,
  kRemoveCurrentDirectory = 16,
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kSharingViolation = 32,  // another program holds a lock on the file
  // DOS 22h, "invalid disk change": the image is no longer the diskette whose
  // files are being written (another one was put in meanwhile).
  kDisketteChanged = 34,
  kDiskFull = 101,     // a run-time I/O code: a write that did not go out in full
  kFileNotOpen = 103,  // a run-time I/O code: the file is not open for this use
  kWriteProtected = 150,
  kUnknownUnit = 151,
  kNotReady = 152,
  kUnknownCommand = 153,
  kCrcError = 154,
  kBadRequestLength = 155,
  kSeekError = 156,
  kUnknownMedia = 157,
  kSectorNotFound = 158,
  kOutOfPaper = 159,
  kWriteFault = 160,
  kReadFault = 161,
  kGeneralFailure = 162,
};

// The critical errors of a diskette drive, 150..158 (write protection, drive not
// ready, the diskette's own faults), and a diskette changed under a command: the
// diskette itself failed, not one file.
constexpr bool IsDeviceError(uint16_t error) {
  return (error >= kWriteProtected && error <= kSectorNotFound) || error == kDisketteChanged;
}

// Attribute bits of directory entries and of find-first masks.
enum Attribute : uint8_t {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kVolumeLabel = 0x08,
  kDirectory = 0x10,
  kArchive = 0x20,
};

using Handle = int16_t;
inline constexpr Handle kNoHandle = -1;

enum class OpenMode : uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum class SeekOrigin : uint8_t { kBegin = 0, kCurrent = 1, kEnd = 2 };

// ---- File handles (3Ch, 3Dh, 3Eh, 3Fh, 40h, 42h, 45h, 57h) ----
uint16_t Create(std::string_view path, uint8_t attributes, Handle& handle);
uint16_t Open(std::string_view path, OpenMode mode, Handle& handle);
// Not DOS services: Open and Create for a file found in a directory listing.
// The name is that directory entry, never a device: a file PRN.TXT or NUL on a
// diskette (which DOS would take for the printer or for nothing) is that file.
uint16_t OpenEntry(std::string_view path, OpenMode mode, Handle& handle);
uint16_t CreateEntry(std::string_view path, uint8_t attributes, Handle& handle);
uint16_t Close(Handle handle);
// Not a DOS service: creates a file that takes its name only once it is whole, so
// that a copy cut off by a kill or a crash leaves the whole file or none of it.
// Close puts the file in place (and reports when that fails); Discard drops it.
// A directory drive writes a file without a name and links it into place,
// replacing the old file of that name only then. An image holds the new entry
// back until Close: the data and the FAT are written first, the entry with its
// final size last; an old file of that name is gone from the start, as DOS frees
// its clusters when it creates (KARTO itself lists the new file at once).
// As with CreateEntry, the name is never taken for a device. `serial`, when not
// 0, is the serial number of the diskette the file must go on:
// when the drive holds another one by now, nothing is written (kDisketteChanged).
uint16_t CreateWhole(std::string_view path, uint8_t attributes, uint32_t serial, Handle& handle);
// Closes a handle of CreateWhole without putting its file in place: the name is
// left as CreateWhole found it (an image: without the old file).
uint16_t Discard(Handle handle);
// Not DOS services: Close for a handle of CreateWhole whose file may wait to go in
// place with others, so that a run of small files costs an image a few writes
// for them all: PlaceClosedFiles puts every waiting file in place, and so does
// any other change of its drive (or a file opened there). Until then a waiting
// file is listed by KARTO but not on the image; a cut leaves at worst clusters
// no file owns. A folder puts the file in place at once. A caller shows no file
// as done before PlaceClosedFiles has put it in place.
uint16_t CloseToPlaceLater(Handle handle);
// The first failure that kept a waiting file out (kDisketteChanged when another
// diskette was put in meanwhile, which is never written).
uint16_t PlaceClosedFiles();
// A short count at the end of the file is not an error.
uint16_t Read(Handle handle, void* buffer, uint32_t length, uint32_t& transferred);
// Not a DOS service: a Seek to `position` and a Read, for reads scattered over a
// large file (a drive that can takes them from a read-only mapping; see
// DriveFile::ReadScattered).
uint16_t ReadScattered(Handle handle, uint32_t position, void* buffer, uint32_t length, uint32_t& transferred);
// Writing 0 bytes cuts the file at the current position, as DOS does.
uint16_t Write(Handle handle, const void* buffer, uint32_t length, uint32_t& transferred);
uint16_t Seek(Handle handle, int32_t offset, SeekOrigin origin, uint32_t& position);
// Not a DOS service: sets aside disk space for `length` bytes from `position`
// without changing the file's length, so that writing them later cannot meet a
// full disk. `reserved` is false where the drive cannot do that or the space is not
// there: the caller then writes at once and meets the full disk itself. Space is
// reserved ahead and remembered for the open file, so most calls need no system
// call. The fault injector is asked as for a write, and its error returned.
uint16_t ReserveSpace(Handle handle, uint32_t position, uint32_t length, bool& reserved);
// Not a DOS service: tells the drive that `length` bytes from `position` are read
// soon (a directory drive has the host read them ahead; an image ignores it).
// Changes nothing that a read sees.
uint16_t WillRead(Handle handle, uint32_t position, uint32_t length);
uint16_t Duplicate(Handle handle, Handle& copy);
// Not a DOS service (DOS had SHARE for it): takes an advisory lock on the whole open
// file for as long as it stays open, exclusive for a program that writes it, shared
// for one that only reads; the system drops it when the program ends, however it
// ends. kSharingViolation when the lock of another open file is in the way (another
// program's, or the same file opened once more); where the drive or its host keeps
// no locks, none is taken and the answer is kOk.
uint16_t LockFile(Handle handle, bool exclusive);
// Not a DOS service: makes several files durable, as closing a duplicate handle
// of each would, with their syncs overlapping where the drives allow it (the
// waits for the disk then add up to about one). Returns the first error.
uint16_t CommitFiles(std::span<const Handle> handles);
uint16_t GetFileTime(Handle handle, uint16_t& time, uint16_t& date);
uint16_t SetFileTime(Handle handle, uint16_t time, uint16_t date);

// ---- Names (41h, 43h, 56h) ----
uint16_t Delete(std::string_view path);
uint16_t Rename(std::string_view from, std::string_view to);  // also moves within a drive
uint16_t GetAttributes(std::string_view path, uint8_t& attributes);
uint16_t SetAttributes(std::string_view path, uint8_t attributes);
// Not a DOS service: GetAttributes without the attributes, for a caller that only
// asks whether the name exists (kOk) and why not. A folder drive then asks the
// host neither for the access rights nor for the stored DOS attributes.
uint16_t Exists(std::string_view path);

// ---- Find first / find next (4Eh, 4Fh) ----
// The mask is a path whose last part may hold "*" and "?". An entry is skipped when
// it has a directory, volume, system or hidden bit that the search attributes lack;
// a search for the volume label alone (08h) returns only the label.
struct SearchState;
struct FindData {
  std::string name;  // 8.3 name as DOS shows it ("FILE.TXT", "SUBDIR", ".", "..")
  uint8_t attributes = 0;
  uint16_t time = 0;  // DOS packed time
  uint16_t date = 0;  // DOS packed date
  uint32_t size = 0;
  // On a directory drive, the host name behind a short alias ("A very long name.gz"
  // behind "AVERYL~1.GZ"), in CP437; empty when the name is the host's own.
  std::string longName;
  std::shared_ptr<SearchState> state;  // the position of the search
};
uint16_t FindFirst(std::string_view mask, uint8_t attributes, FindData& found);
uint16_t FindNext(FindData& found);  // kNoMoreFiles at the end

// ---- Drives and directories (0Eh, 19h, 39h, 3Ah, 3Bh, 47h) ----
// Drive numbers: 0 = A .. 9 = J where a call takes "the drive"; calls that take
// "0 = default" say so.
uint8_t GetCurrentDrive();
uint16_t SetCurrentDrive(uint8_t drive);
// The current directory of a drive (0 = default, 1 = A) without drive and leading
// backslash, upper case, as DOS 47h gives it: "" at the root, "KAT\\ALT" below.
uint16_t GetCurrentDirectory(uint8_t drive, std::string& path);
// Also changes another drive's directory; as the run-time library's ChDir, a path
// with a drive letter makes that drive the current one too.
uint16_t ChangeDirectory(std::string_view path);
uint16_t MakeDirectory(std::string_view path);
uint16_t RemoveDirectory(std::string_view path);

// ---- Disk facts (36h, 4408h, 440Eh, 6900h, FCB label calls, 30h) ----
// Bytes in all and free on a drive (0 = default, 1 = A); -1 when it is not ready or
// not a drive. Counts above 2^31 - 1 are clamped.
int32_t DiskCapacity(uint8_t drive);
int32_t DiskFree(uint8_t drive);
uint16_t IsRemovable(uint8_t drive, bool& removable);  // drive 0 = default, 1 = A
uint16_t GetSerialNumber(uint8_t drive, uint32_t& serial);  // drive 0 = default, 1 = A
// Volume label (the label entry of the root directory), read through FindFirst with
// attribute 08h; written as the extended-FCB calls do: delete the old entry, create
// the new one.
// The drive as in the FCB: 0 = default, 1 = A.
uint16_t DeleteVolumeLabel(uint8_t drive);
uint16_t CreateVolumeLabel(uint8_t drive, std::string_view label);
inline constexpr uint8_t kDosMajorVersion = 5;
inline constexpr uint8_t kDosMinorVersion = 0;

// True when the drive letter (0 = A) is mapped to a place (ready or not).
bool IsDriveMapped(uint8_t drive);
// Not a DOS service: how many links out of a directory drive's folder (0 = A) its
// listings have passed over so far, a running count; 0 for other drives.
uint32_t LinksLeftOut(uint8_t drive);

// ---- Full names ----
// Expands a DOS path to "D:\DIR\NAME.EXT" against the current drive and directory,
// upper case, with "." and ".." resolved. Fails with kInvalidDrive or kPathNotFound
// when the name cannot be a DOS path.
uint16_t FullPath(std::string_view path, std::string& full);

// Joins a directory and a name with exactly one separator: "A:\" + "NAME" is
// "A:\NAME", "A:\DIR" + "NAME" is "A:\DIR\NAME", "A:" + "NAME" is "A:NAME".
std::string JoinPath(std::string_view directory, std::string_view name);

// True when both names reach one existing file or directory, decided by identity
// (device and inode on a directory drive, the directory entry on an image), so
// that two letters mapping one folder or image, or an alias, are seen through;
// false when either cannot be found.
bool SameFile(std::string_view a, std::string_view b);

// ---- Fault injection for tests ----
// When set, every handle read and write (and create/open) first asks the injector;
// a non-zero answer fails that call with the returned DOS error number without
// touching the file. Tests use it to simulate a full disk or a pulled diskette.
// kImageWrite is each single write into an image file (data, FAT copy or
// directory record), asked with kNoHandle: failing one and all after it is a
// crash at that point of a change.
enum class Operation : uint8_t { kCreate, kOpen, kRead, kWrite, kImageWrite };
using FaultInjector = uint16_t (*)(Operation operation, Handle handle);
void SetFaultInjector(FaultInjector injector);  // nullptr switches it off

}  // namespace dos
