// The DOS name, directory and disk calls: each resolves its names once and hands
// the drive a normalised path.
#include "platform/dos.h"

#include <algorithm>

#include "platform/check_scope.h"
#include "platform/dos_path.h"
#include "platform/drive.h"
#include "platform/drive_table.h"

namespace dos {

namespace {
// The name calls report a drive that does not exist as a path that does not.
uint16_t ResolveName(std::string_view path, ResolvedPath& resolved) {
  const uint16_t error = ResolvePath(path, resolved);
  return error == kInvalidDrive ? uint16_t{kPathNotFound} : error;
}

// The name of a directory entry: DOS has none for the root.
uint16_t ResolveEntry(std::string_view path, ResolvedPath& resolved) {
  const uint16_t error = ResolveName(path, resolved);
  // An error from ResolveName goes through as it is; only a name that resolved to the root turns
  // into kFileNotFound. The calls that change something use ResolveName instead, because they
  // answer kAccessDenied for the root.
  return error == kOk && resolved.path == "\\" ? uint16_t{kFileNotFound} : error;
}

// Drive numbers of the calls where 0 is the default drive and 1 is A:.
Drive* DriveByNumber(uint8_t number, uint8_t& drive) {
  // Number 0 takes the current drive and 3 becomes index 2, the letter C:. `drive` is set even for
  // a number beyond the table, so callers must test the returned pointer before they use it.
  drive = number == 0 ? GetCurrentDrive() : static_cast<uint8_t>(number - 1);
  return number > kDriveCount ? nullptr : MountedDrive(drive);
}

// The minimum is taken in 64 bits, before the cast. 3 GB (3221225472) comes out as 2147483647 and
// not as a negative count, which could be mistaken for the -1 of a failed call.
int32_t Clamp(uint64_t bytes) { return static_cast<int32_t>(std::min<uint64_t>(bytes, INT32_MAX)); }

// The longest directory path, without its drive: with "X:" it is the 67 characters
// a catalogue's file record keeps of a directory, so every directory that can be
// entered can also be stored. A longer one can be neither entered nor made.
constexpr std::size_t kMaxDirectoryPath = 65;

// The backslash added to the prefix keeps "\KAT" from counting as a parent of "\KATALOG". The root
// is its own case, since it already ends in the separator and the prefix would become two
// backslashes.
bool IsWithin(const std::string& directory, const std::string& path) {
  return path == directory || (directory == "\\" ? true : path.starts_with(directory + "\\"));
}
}  // namespace

uint16_t Delete(std::string_view path) {
  ResolvedPath resolved;
  if (const uint16_t error = ResolveName(path, resolved)) return error;
  if (resolved.path == "\\") return kAccessDenied;
  // The pointer is used without a test, here and in the other name calls: they rely on a path that
  // resolved without error having a mounted drive.
  return MountedDrive(resolved.drive)->DeleteFile(resolved.path);
}

uint16_t Rename(std::string_view from, std::string_view to) {
  ResolvedPath source, target;
  if (const uint16_t error = ResolveName(from, source)) return error;
  if (const uint16_t error = ResolveName(to, target)) return error;
  // Both names are resolved by now, so with B: current "B:X" and "Y" count as one drive. Letters
  // are compared, not places: two letters that map the same folder are still different devices
  // here.
  if (source.drive != target.drive) return kNotSameDevice;
  if (source.path == "\\" || target.path == "\\") return kAccessDenied;
  return MountedDrive(source.drive)->Rename(source.path, target.path);
}

uint16_t GetAttributes(std::string_view path, uint8_t& attributes) {
  // Cleared before anything can fail, so that a caller never sees old attributes beside an error.
  attributes = 0;
  ResolvedPath resolved;
  if (const uint16_t error = ResolveEntry(path, resolved)) return error;
  DirEntry entry;
  if (const uint16_t error = MountedDrive(resolved.drive)->Stat(resolved.path, entry)) return error;
  attributes = entry.attributes;
  return kOk;
}

uint16_t Exists(std::string_view path) {
  ResolvedPath resolved;
  if (const uint16_t error = ResolveEntry(path, resolved)) return error;
  Drive& drive = *MountedDrive(resolved.drive);
  FileIdentity identity;
  const uint16_t error = drive.Identify(resolved.path, identity);
  // Any answer but kInvalidFunction is final, kOk as well as a missing file. Only a drive without
  // identities goes on to Stat, whose entry is dropped and whose result alone counts.
  if (error != kInvalidFunction) return error;
  DirEntry entry;  // a drive that cannot name its files' identities
  return drive.Stat(resolved.path, entry);
}

uint16_t SetAttributes(std::string_view path, uint8_t attributes) {
  ResolvedPath resolved;
  if (const uint16_t error = ResolveName(path, resolved)) return error;
  // A label or directory bit can't be given to an existing entry: 21h (archive, read-only) passes,
  // 11h is refused for its directory bit.
  if (resolved.path == "\\" || (attributes & (kVolumeLabel | kDirectory))) return kAccessDenied;
  return MountedDrive(resolved.drive)->SetAttributes(resolved.path, attributes);
}

uint16_t GetCurrentDirectory(uint8_t drive, std::string& path) {
  path.clear();
  uint8_t letter = 0;
  if (!DriveByNumber(drive, letter)) return kInvalidDrive;
  // Relies on the stored directory starting with a backslash: "\KAT\ALT" gives "KAT\ALT", and the
  // root "\" gives "".
  path = CurrentDirectoryOf(letter).substr(1);
  return kOk;
}

uint16_t ChangeDirectory(std::string_view path) {
  // Refused before resolving, because an empty path resolves to the current directory (FindFirst
  // counts on that) and the call would then seem to succeed.
  if (path.empty()) return kPathNotFound;
  ResolvedPath resolved;
  // Calls ResolvePath directly, so that a bad drive letter stays kInvalidDrive here, unlike in the
  // calls that go through ResolveName.
  if (const uint16_t error = ResolvePath(path, resolved)) return error;
  if (resolved.path.size() > kMaxDirectoryPath) return kPathNotFound;
  Drive* drive = MountedDrive(resolved.drive);
  if (resolved.path == "\\") {
    // The root has no entry of its own that Stat could be asked for, so the drive's Check decides
    // whether it can be entered.
    if (const uint16_t error = drive->Check()) return error;
  } else {
    DirEntry entry;
    const uint16_t error = drive->Stat(resolved.path, entry);
    // A missing name and a name that is a plain file both end as kPathNotFound; other errors, such
    // as a drive that is not ready, reach the caller unchanged.
    if (error == kFileNotFound) return kPathNotFound;
    if (error) return error;
    if (!(entry.attributes & kDirectory)) return kPathNotFound;
  }
  // Reached only after every check has passed, so a failed call leaves the current directory and
  // the current drive as they were.
  SetCurrentDirectoryOf(resolved.drive, resolved.path);
  // As the run-time library's ChDir: a name with a drive makes that drive current.
  if (resolved.driveGiven) SetCurrentDrive(resolved.drive);
  return kOk;
}

uint16_t MakeDirectory(std::string_view path) {
  ResolvedPath resolved;
  if (const uint16_t error = ResolveName(path, resolved)) return error;
  if (resolved.path == "\\") return kAccessDenied;
  if (resolved.path.size() > kMaxDirectoryPath) return kPathNotFound;
  return MountedDrive(resolved.drive)->MakeDirectory(resolved.path);
}

uint16_t RemoveDirectory(std::string_view path) {
  ResolvedPath resolved;
  if (const uint16_t error = ResolveName(path, resolved)) return error;
  if (resolved.path == "\\") return kAccessDenied;
  // The test covers parents too: while the drive's directory is "\KAT\ALT", neither "\KAT\ALT" nor
  // "\KAT" can be removed. It looks at the directory of the drive named, which need not be the
  // current drive.
  if (IsWithin(resolved.path, CurrentDirectoryOf(resolved.drive))) return kRemoveCurrentDirectory;
  return MountedDrive(resolved.drive)->RemoveDirectory(resolved.path);
}

int32_t DiskCapacity(uint8_t drive) {
  uint8_t letter = 0;
  Drive* place = DriveByNumber(drive, letter);
  uint64_t capacity = 0, free = 0;
  // Every failure of SpaceInfo becomes -1, so the caller can't tell an unmapped drive from one
  // that is not ready.
  if (!place || place->SpaceInfo(capacity, free) != kOk) return -1;
  return Clamp(capacity);
}

int32_t DiskFree(uint8_t drive) {
  uint8_t letter = 0;
  Drive* place = DriveByNumber(drive, letter);
  uint64_t capacity = 0, free = 0;
  if (!place || place->SpaceInfo(capacity, free) != kOk) return -1;
  return Clamp(free);
}

uint16_t IsRemovable(uint8_t drive, bool& removable) {
  removable = false;
  uint8_t letter = 0;
  Drive* place = DriveByNumber(drive, letter);
  if (!place) return kInvalidDrive;
  removable = place->IsRemovable();
  return kOk;
}

uint16_t GetSerialNumber(uint8_t drive, uint32_t& serial) {
  serial = 0;
  uint8_t letter = 0;
  Drive* place = DriveByNumber(drive, letter);
  return place ? place->GetSerialNumber(serial) : uint16_t{kInvalidDrive};
}

uint16_t DeleteVolumeLabel(uint8_t drive) {
  uint8_t letter = 0;
  Drive* place = DriveByNumber(drive, letter);
  return place ? place->DeleteVolumeLabel() : uint16_t{kInvalidDrive};
}

uint16_t CreateVolumeLabel(uint8_t drive, std::string_view label) {
  uint8_t letter = 0;
  Drive* place = DriveByNumber(drive, letter);
  return place ? place->CreateVolumeLabel(label) : uint16_t{kInvalidDrive};
}

uint16_t PlaceClosedFiles() {
  uint16_t first = kOk;
  for (uint8_t drive = 0; drive < kDriveCount; ++drive) {
    Drive* place = MountedDrive(drive);
    const uint16_t error = place ? place->PlaceWaitingFiles() : uint16_t{kOk};
    // The loop goes on after a failure, so that one drive can't hold back the files of the others.
    // The error kept is the first in drive order: with A: fine, B: 34 and C: 101 the result is 34.
    if (first == kOk) first = error;
  }
  return first;
}

uint32_t LinksLeftOut(uint8_t drive) {
  // The number is a plain index with 0 for A:, so DriveByNumber, which takes 0 for the default
  // drive, must not be used here.
  const Drive* place = MountedDrive(drive);
  return place ? place->LinksLeftOut() : 0;
}

uint16_t FullPath(std::string_view path, std::string& full) {
  full.clear();
  ResolvedPath resolved;
  if (const uint16_t error = ResolvePath(path, resolved, true)) return error;
  // The resolved path brings its own leading backslash: drive 2 with "\KAT" becomes "C:\KAT".
  full = std::string(1, static_cast<char>('A' + resolved.drive)) + ":" + resolved.path;
  return kOk;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  std::string joined(directory);
  // Returned early because back() below needs a character, and so that the name stays relative to
  // the current directory.
  if (joined.empty()) return std::string(name);
  // "A:\" with "\NAME" loses the name's own separator. After a bare "A:" none is added, as that
  // would turn a path relative to the drive's directory into one from the root. An empty name adds
  // none either.
  if (isSeparator(joined.back())) {
    while (!name.empty() && isSeparator(name.front())) name.remove_prefix(1);
  } else if (joined.back() != ':' && !(name.empty() || isSeparator(name.front()))) {
    joined += '\\';
  }
  joined += name;
  return joined;
}

bool SameFile(std::string_view a, std::string_view b) {
  const CheckScope scope;
  const std::string_view names[2] = {a, b};
  ResolvedPath resolved[2];
  Drive* drives[2] = {};
  for (int i = 0; i < 2; ++i) {
    if (ResolvePath(names[i], resolved[i]) != kOk) return false;
    drives[i] = MountedDrive(resolved[i].drive);
  }
  // A folder's file is never an image's: the places alone answer, without a lookup.
  const Drive::Place kinds[2] = {drives[0]->PlaceKind(), drives[1]->PlaceKind()};
  // kUnknown on either side proves nothing, so such a pair goes on to the identities.
  if (kinds[0] != Drive::Place::kUnknown && kinds[1] != Drive::Place::kUnknown && kinds[0] != kinds[1]) return false;
  FileIdentity identities[2];
  // Any failure means false, also from a drive that has no identities to give; there is no
  // fallback to Stat as in Exists.
  for (int i = 0; i < 2; ++i)
    if (drives[i]->Identify(resolved[i].path, identities[i]) != kOk) return false;
  return identities[0] == identities[1];
}

}  // namespace dos
