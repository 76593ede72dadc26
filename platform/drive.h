// A drive letter's place: a host directory tree or a diskette image.
//
// The DOS services (dos.h) resolve names, the current directory and the find-first
// rules once, and hand each drive absolute, normalised paths: "\" for the root,
// otherwise "\DIR\SUB\NAME.EXT" in upper-case CP437 with no "." or "..". A drive
// answers with DOS error numbers (dos::Error).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

struct stat;  // the host's file status, <sys/stat.h>

namespace dos {

struct DirEntry {
  std::string name;  // 8.3 name as DOS shows it, upper case CP437 ("README.TXT")
  uint8_t attributes = 0;
  uint16_t time = 0;  // DOS packed time and date
  uint16_t date = 0;
  uint32_t size = 0;  // clamped to 2^31 - 1
  // On a directory drive, the host's own name (CP437) when `name` is a short alias
  // made for it; empty otherwise.
  std::string longName;
};

// What makes a file itself, whichever letter or name reaches it: the host object
// (the file, or the image holding it) and, on an image, its directory entry.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t entry = 0;  // 0 for host objects; the entry's image offset; kRootEntry
  bool operator==(const FileIdentity&) const = default;
};
inline constexpr uint64_t kRootEntry = UINT64_MAX;  // an image's root directory

// One open file of a drive. Positions are kept by the DOS handle table, not here.
class DriveFile {
 public:
  virtual ~DriveFile() = default;
  virtual uint16_t ReadAt(uint32_t position, void* buffer, uint32_t length, uint32_t& transferred) = 0;
  // Reads as ReadAt does, for reads scattered over a large file: a place that
  // can takes the bytes from a read-only mapping of the file, which spares the
  // system call of each read, while the pages read stay in the program's
  // resident memory until the file is closed.
  virtual uint16_t ReadScattered(uint32_t position, void* buffer, uint32_t length, uint32_t& transferred) {
    return ReadAt(position, buffer, length, transferred);
  }
  virtual uint16_t WriteAt(uint32_t position, const void* buffer, uint32_t length,
                           uint32_t& transferred) = 0;
  virtual uint16_t Size(uint32_t& size) = 0;
  virtual uint16_t Truncate(uint32_t size) = 0;
  // Sets aside disk space for the bytes from `position` on without changing the
  // file's length; false where the place cannot do that or the space is not there.
  virtual bool Reserve(uint32_t /*position*/, uint32_t /*length*/) { return false; }
  // A hint that the bytes from `position` on are read soon, so that the place
  // may start reading them in one go; a place that cannot take it ignores it.
  virtual void WillRead(uint32_t /*position*/, uint32_t /*length*/) {}
  // An advisory lock on the file while it is open (dos::LockFile); a place that
  // keeps no locks takes none.
  virtual uint16_t Lock(bool /*exclusive*/) { return kOk; }
  // Make written data durable (what DOS does when a duplicate handle is closed).
  virtual uint16_t Commit() = 0;
  // True when Commit touches nothing but this file, so that the commits of
  // several such files may run at the same time.
  virtual bool CommitsOnItsOwn() const { return false; }
  virtual uint16_t GetTime(uint16_t& time, uint16_t& date) = 0;
  virtual uint16_t SetTime(uint16_t time, uint16_t date) = 0;
  // Called once, when the last handle of the file is closed: a file made by
  // CreateWholeFile goes into place here; a failure leaves it out. Other files
  // have nothing left to do.
  virtual uint16_t Close() { return kOk; }
  // Drops a file made by CreateWholeFile instead of putting it in place; false
  // where the drive made it under its name at once (the caller then deletes it).
  virtual bool Discard() { return false; }
  // Close, for a file made by CreateWholeFile, leaving it to go in place with
  // others at the drive's PlaceWaitingFiles; a drive that cannot wait puts it in
  // place now.
  virtual uint16_t CloseToWait() { return Close(); }
};

class Drive {
 public:
  virtual ~Drive() = default;

  // kOk when the diskette (image or directory) is there, else kNotReady. A drive
  // notices here that its diskette was changed and forgets what it had cached.
  virtual uint16_t Check() = 0;
  // Check, given a stat of the drive's host place just taken by the drive that
  // holds this one (the drive map's), so that the place is looked at once.
  virtual uint16_t CheckWith(const struct stat& /*place*/) { return Check(); }

  // The kind of place behind the letter now. A folder's files and an image's are
  // never the same file, so different kinds alone tell two names apart.
  enum class Place : uint8_t { kUnknown, kNone, kFolder, kImage };
  virtual Place PlaceKind() { return Place::kUnknown; }

  // Every entry of a directory in directory order, with "." and ".." in
  // subdirectories and the volume label entry in the root, as DOS stores them.
  virtual uint16_t ListDirectory(const std::string& directory, std::vector<DirEntry>& entries) = 0;
  // The same listing where only volume label entries are wanted (a search for
  // attribute 08h): a drive that must look up every entry on its host gives the
  // label entry alone. Failures as ListDirectory has them.
  virtual uint16_t ListVolumeLabel(const std::string& directory, std::vector<DirEntry>& entries) {
    return ListDirectory(directory, entries);
  }
  virtual uint16_t Stat(const std::string& path, DirEntry& entry) = 0;
  // The identity of an existing file or directory.
  virtual uint16_t Identify(const std::string&, FileIdentity&) { return kInvalidFunction; }
  // The host path of an existing file or directory; only a directory drive has one.
  virtual uint16_t HostPath(const std::string&, std::string&) { return kInvalidFunction; }
  // The host place behind the letter: the folder or the image file.
  virtual std::string HostPlace() const { return {}; }
  // How many links out of the drive's folder its listings have passed over so
  // far (a directory drive does not follow them); a running count.
  virtual uint32_t LinksLeftOut() const { return 0; }

  virtual uint16_t OpenFile(const std::string& path, OpenMode mode,
                            std::unique_ptr<DriveFile>& file) = 0;
  // Creates or truncates a file.
  virtual uint16_t CreateFile(const std::string& path, uint8_t attributes,
                              std::unique_ptr<DriveFile>& file) = 0;
  // Creates a file that takes its name only when it is closed, on the diskette of
  // that serial number (0: any) (dos::CreateWhole); a drive that cannot hold a
  // file back makes it at once.
  virtual uint16_t CreateWholeFile(const std::string& path, uint8_t attributes, uint32_t serial,
                                   std::unique_ptr<DriveFile>& file) {
    uint32_t now = 0;
    if (serial != 0 && GetSerialNumber(now) == kOk && now != serial) return kDisketteChanged;
    return CreateFile(path, attributes, file);
  }
  virtual uint16_t DeleteFile(const std::string& path) = 0;
  virtual uint16_t Rename(const std::string& from, const std::string& to) = 0;
  virtual uint16_t MakeDirectory(const std::string& path) = 0;
  virtual uint16_t RemoveDirectory(const std::string& path) = 0;
  virtual uint16_t SetAttributes(const std::string& path, uint8_t attributes) = 0;
  // Puts the files closed by CloseToWait in place; the failure that kept any of
  // them out, also one met before (a diskette changed while they waited).
  virtual uint16_t PlaceWaitingFiles() { return kOk; }

  // Bytes in all and free (not clamped here).
  virtual uint16_t SpaceInfo(uint64_t& capacity, uint64_t& free) = 0;
  virtual uint16_t GetSerialNumber(uint32_t& serial) = 0;
  virtual uint16_t DeleteVolumeLabel() = 0;
  virtual uint16_t CreateVolumeLabel(std::string_view label) = 0;
  virtual bool IsRemovable() const = 0;
};

// Puts a drive behind a letter (0 = A .. 9 = J), replacing what was there; nullptr
// unmaps the letter. Resets that drive's current directory to the root.
void MountDrive(uint8_t drive, std::unique_ptr<Drive> place);
Drive* MountedDrive(uint8_t drive);  // nullptr when the letter is not mapped
void UnmountAllDrives();

}  // namespace dos
