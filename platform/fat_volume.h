// A FAT12 or FAT16 file system in a raw diskette or disk image, read the way DOS
// reads it: boot sector (or the media byte of BPB-less early diskettes), first FAT,
// root directory and subdirectory chains.
//
// Every structure of the image is outside input. Whatever does not fit is reported
// as a DOS error for the file or directory concerned and never read past:
//   kUnknownMedia (157)  no usable boot sector / BPB, or too many clusters for FAT16
//   kSeekError    (156)  a sector the file system needs lies beyond the end of the image
//   kReadFault    (161)  a broken cluster chain: a link out of range, to a free,
//                        reserved or bad cluster, a loop, or a chain shorter than the
//                        file's size; a directory without a usable start cluster
//   kNotReady     (152)  the host could not read the image file (EIO and the like)
//
// Writing keeps one order for every change, so that an image cut off at any write
// holds at worst lost clusters, never an entry that points at foreign data: new
// data first, then the FAT (every copy), then the directory entry; a removal goes
// the other way (entry first, then the FAT). Three changes cannot be made in one
// write and leave fsck something to mend when cut in the middle, never a file
// pointing at foreign data: a file grown (new clusters linked before the entry's
// new size), a file cut short (new size before the tail is freed), and a directory
// moved (its ".." set after its entry moved). Before the first write, each change
// checks everything it will touch: a broken chain it would follow or free refuses
// the change (kReadFault) with nothing written. A volume whose image failed a write
// takes no more writes (the caller loads the image afresh). The FAT copies are
// written in one write, so that no cut between two writes leaves them different.
#pragma once

#include <cstdint>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/drive.h"

namespace dos {

// Random access to the bytes of an image.
class ImageSource {
 public:
  virtual ~ImageSource() = default;
  // Fills the whole buffer or fails: kSeekError when the range passes the end.
  virtual uint16_t ReadAt(uint64_t offset, void* buffer, std::size_t length) = 0;
  // kWriteProtected when the image cannot be written.
  virtual uint16_t WriteAt(uint64_t offset, const void* buffer, std::size_t length) = 0;
  // kOk while the image can be written and is still the diskette it was, as a
  // look at its host file now shows it; a source without one has nothing to show.
  virtual uint16_t CheckInPlace() { return kOk; }
};

// An image held in memory (fuzzing, tests of odd images).
class MemoryImage : public ImageSource {
 public:
  explicit MemoryImage(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  uint16_t ReadAt(uint64_t offset, void* buffer, std::size_t length) override;
  uint16_t WriteAt(uint64_t offset, const void* buffer, std::size_t length) override;
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

struct FatGeometry {
  uint32_t bytesPerSector = 0;
  uint32_t sectorsPerCluster = 0;
  uint32_t reservedSectors = 0;
  uint32_t fatCount = 0;
  uint32_t rootEntries = 0;
  uint32_t totalSectors = 0;
  uint32_t sectorsPerFat = 0;
  uint8_t media = 0;
  bool extendedBpb = false;  // signature 29h at 26h: serial and label field present
  uint32_t serial = 0;
  // Derived.
  uint32_t clusterCount = 0;  // data clusters, numbered 2 .. clusterCount + 1
  uint32_t fatBits = 0;       // 12 or 16, by the cluster count
  uint64_t fatOffset = 0;
  uint64_t rootOffset = 0;
  uint64_t dataOffset = 0;
  uint32_t ClusterBytes() const { return bytesPerSector * sectorsPerCluster; }
  // The bytes of one FAT copy, all its sectors; the copies lie one behind the other.
  std::size_t FatCopyBytes() const { return std::size_t{sectorsPerFat} * bytesPerSector; }
  // Where a data cluster begins in the image.
  uint64_t ClusterOffset(uint32_t cluster) const { return dataOffset + uint64_t{cluster - 2} * ClusterBytes(); }
};

class FatVolume {
 public:
  // One stored directory entry, where its data begins and where it is stored.
  struct Slot {
    DirEntry entry;
    uint32_t firstCluster = 0;
    uint32_t directory = 0;  // start cluster of the directory holding it (0 = root)
    uint32_t record = 0;     // its record number there
    // Image offset of the 32-byte record: what makes an entry itself; 0 for the root.
    uint64_t recordOffset = 0;
  };

  // The state of one file while it is open, shared by all its open files so that
  // two opens of one file see each other's writes.
  struct OpenEntry {
    Slot slot;
    std::vector<uint32_t> clusters;  // the whole chain, checked when opened
    uint16_t chainError = kOk;       // why the chain ends before the file does
    // A held file's last bytes, not yet in the image: they go out with its entry,
    // so that a small file costs the image no write before it is put in place.
    std::vector<uint8_t> pending;
    uint32_t pendingFrom = 0;  // the file position of pending's first byte
  };

  // Reads the boot sector and the first FAT; in a hard-disk image with a partition
  // table, those of its first FAT12/FAT16 partition.
  static uint16_t Load(std::shared_ptr<ImageSource> image, std::shared_ptr<FatVolume>& volume);

  const FatGeometry& geometry() const { return geometry_; }

  // `path` as the drive interface passes it: "\" or "\DIR\NAME.EXT".
  uint16_t ListDirectory(const std::string& path, std::vector<DirEntry>& entries);
  uint16_t Find(const std::string& path, Slot& slot);

  // The clusters holding the first `size` bytes of a chain; where the chain breaks
  // first, the clusters before the break and kReadFault.
  uint16_t Chain(uint32_t firstCluster, uint32_t size, std::vector<uint32_t>& clusters) const;
  uint16_t ReadCluster(uint32_t cluster, uint32_t offset, void* buffer, uint32_t length);

  uint64_t CapacityBytes() const;
  uint64_t FreeBytes() const;

  // ---- Writing. Paths as above; `time`/`date` are the DOS stamp for new entries. ----
  // Creates a file, or truncates an existing one that is neither read-only nor a
  // directory (kAccessDenied); a full root directory, or a subdirectory that cannot
  // grow, refuses a new entry (kAccessDenied).
  uint16_t CreateFile(const std::string& path, uint8_t attributes, uint16_t time, uint16_t date,
                      std::shared_ptr<OpenEntry>& file);
  // A file held back from its directory until PutInPlace: its entry is live in
  // memory (KARTO lists the file) but not on the image, where its record stays
  // free (or becomes a deleted entry, once an entry behind it is written, so that
  // no end mark hides that one); its data goes to the image when it outgrows
  // kHeldBytes, and with its FAT links when it is put in place. A cut before
  // PutInPlace leaves at worst clusters no file owns. An old file of that name
  // goes at once: its entry first, then its clusters.
  uint16_t CreateHeldFile(const std::string& path, uint8_t attributes, uint16_t time, uint16_t date,
                          std::shared_ptr<OpenEntry>& file);
  // Makes a held file: its data still in memory, the FAT, then its entry with the
  // final size.
  uint16_t PutInPlace(OpenEntry& file);
  // A held file closed to go in place later, with the others waiting: PlaceWaiting
  // writes the data of them all (neighbouring clusters in one write), the FAT once,
  // then their entries (neighbouring records in one write), so that a run of small
  // files costs the image a few writes. Until then they are listed in memory only.
  void Wait(std::shared_ptr<OpenEntry> file);
  bool HasWaiting() const { return !waiting_.empty(); }
  // The bytes the waiting files keep in memory.
  std::size_t WaitingBytes() const { return waitingBytes_; }
  // Whether the file of that path is one waiting.
  bool IsWaiting(const std::string& path);
  // Puts every waiting file in place; after a failure none waits any more (the
  // volume takes no more writes).
  uint16_t PlaceWaiting();
  // The most of a held file's bytes kept in memory until it is put in place.
  static constexpr std::size_t kHeldBytes = 64 * 1024;
  // Whether WriteFile would keep these bytes in memory, writing nothing to the
  // image (a held file's append that fits kHeldBytes).
  bool KeepsInMemory(const OpenEntry& file, uint32_t position, uint32_t length) const;
  // Forgets a held file: its entry goes from memory and its clusters are freed.
  uint16_t DropHeld(OpenEntry& file);
  uint16_t OpenEntryOf(const std::string& path, std::shared_ptr<OpenEntry>& file);
  // Writes at a position, zero-filling a gap behind the end; a full volume ends the
  // write short with kOk, as DOS does.
  uint16_t WriteFile(OpenEntry& file, uint32_t position, const void* buffer, uint32_t length,
                     uint16_t time, uint16_t date, uint32_t& transferred);
  uint16_t TruncateFile(OpenEntry& file, uint32_t size, uint16_t time, uint16_t date);
  uint16_t ReadFile(const OpenEntry& file, uint32_t position, void* buffer, uint32_t length,
                    uint32_t& transferred);
  uint16_t SetFileTime(OpenEntry& file, uint16_t time, uint16_t date);
  // A read-only, open or missing file is not deleted (kAccessDenied, kFileNotFound).
  uint16_t DeleteFile(const std::string& path);
  // Renames or moves a file or directory within the volume; an existing target,
  // or a directory moved into itself, is refused (kAccessDenied).
  uint16_t Rename(const std::string& from, const std::string& to);
  uint16_t MakeDirectory(const std::string& path, uint16_t time, uint16_t date);
  // Only an empty directory is removed (else kAccessDenied).
  uint16_t RemoveDirectory(const std::string& path);
  // Sets read-only, hidden, system and archive; the directory bit stays as stored.
  uint16_t SetAttributes(const std::string& path, uint8_t attributes);
  bool WriteFailed() const { return writeFailed_; }
  // kOk while the image's boot sector (its BPB and serial number) is still the one
  // that was loaded; kDisketteChanged when another diskette's image stands there.
  uint16_t CheckBootSector();
  // While one lives, the volume's first write looks at the image first (its host
  // file afresh, ImageSource::CheckInPlace, and its boot sector) and writes
  // nothing on another diskette: for a change that mostly writes nothing, whose
  // checks before may have been answered from an earlier look.
  class BootSectorFirst {
   public:
    explicit BootSectorFirst(FatVolume& volume) : volume_(volume) { volume_.bootSectorFirst_ = true; }
    ~BootSectorFirst() { volume_.bootSectorFirst_ = false; }
    BootSectorFirst(const BootSectorFirst&) = delete;
    BootSectorFirst& operator=(const BootSectorFirst&) = delete;

   private:
    FatVolume& volume_;
  };

  // Volume label as the extended-FCB calls handle it, with the boot sector's label
  // field kept in step as the mtools do.
  uint16_t DeleteVolumeLabel();
  uint16_t CreateVolumeLabel(std::string_view label, uint16_t dosTime, uint16_t dosDate);

 private:
  // A directory as stored: its raw records and the entries they list.
  struct Directory {
    std::vector<uint8_t> records;    // every record, the end mark and what lies behind it
    std::vector<uint32_t> clusters;  // its chain (empty for the root)
    std::vector<Slot> slots;         // listed entries in record order
    // The record of each listed entry by its name, so that a lookup in a large
    // directory does not compare every name (a copy of many files looks up each).
    std::unordered_multimap<std::string, uint32_t> recordsByName;
    uint32_t endMark = 0;            // first record of 00h (or the record count)
    bool brokenChain = false;        // the chain breaks behind the end mark
    // No record before this one is a deleted entry: where the search for a free
    // record starts, so that a run of new files does not scan the directory
    // from its start for each.
    uint32_t noneDeletedBefore = 0;
    void MarkDeleted(uint32_t record);
  };
  FatVolume(std::shared_ptr<ImageSource> image, const FatGeometry& geometry)
      : image_(std::move(image)), geometry_(geometry) {}
  static uint16_t Load(std::shared_ptr<ImageSource> image, std::shared_ptr<FatVolume>& volume,
                       bool mayBePartitioned);
  uint16_t LoadFat();
  uint32_t Next(uint32_t cluster) const;
  bool IsDataCluster(uint32_t cluster) const {
    return cluster >= 2 && cluster <= geometry_.clusterCount + 1;
  }
  // Directory by start cluster (0 = root), read once and kept.
  uint16_t ReadDirectory(uint32_t firstCluster, Directory*& directory);
  uint16_t ReadRootRecords(std::vector<uint8_t>& records);
  uint16_t ResolveDirectory(std::string_view path, uint32_t& firstCluster);
  // The first listed entry of that name, in record order, that is not a volume
  // label; null when there is none.
  static const Slot* Named(const Directory& directory, std::string_view name);
  uint16_t WriteBootLabel(std::string_view label11);

  // FAT table (fat_table.cpp).
  void SetFat(uint32_t cluster, uint16_t value);
  uint16_t FlushFat();
  // The whole chain from a start cluster to its end mark; kReadFault when it breaks
  // or holds fewer than `atLeast` clusters.
  uint16_t WholeChain(uint32_t firstCluster, uint32_t atLeast, std::vector<uint32_t>& clusters) const;
  // Free clusters for a chain, marked in memory only; fewer when the volume is full.
  std::vector<uint32_t> Allocate(uint32_t count);
  void Release(const std::vector<uint32_t>& clusters);

  // Directory records (fat_directory_write.cpp).
  uint64_t RecordOffset(const Directory& directory, uint32_t record) const;
  uint16_t WriteImage(uint64_t offset, const void* data, std::size_t length);
  uint16_t WriteRecord(Directory& directory, uint32_t record, const uint8_t* bytes);
  void ListRecord(Directory& directory, uint32_t record);
  // A free record for a new entry, growing a subdirectory by a cleared cluster.
  uint16_t FreeRecord(uint32_t directoryCluster, uint32_t& record);
  uint16_t StoreEntry(uint32_t directoryCluster, uint32_t record, const uint8_t* bytes);
  uint16_t EraseLongName(const Slot& slot);
  uint16_t EraseEntry(const Slot& slot);
  uint16_t UpdateEntry(const Slot& slot);
  uint16_t LocateNew(const std::string& path, uint32_t& directoryCluster, std::string& name);
  std::shared_ptr<OpenEntry> OpenFor(const Slot& slot);
  bool IsOpen(const Slot& slot) const;

  // File data (fat_file_write.cpp).
  uint16_t WriteData(const std::vector<uint32_t>& clusters, uint64_t from, const uint8_t* data, uint64_t length);

  uint16_t Create(const std::string& path, uint8_t attributes, uint16_t time, uint16_t date, bool held,
                  std::shared_ptr<OpenEntry>& file);
  bool IsHeld(uint64_t recordOffset) const { return held_.contains(recordOffset); }
  // Writes a held file's bytes kept in memory to its clusters.
  uint16_t WritePending(OpenEntry& file);
  // Puts held files in place (platform/fat_held_files.cpp): the data they keep in
  // memory, the FAT, their entries.
  uint16_t PlaceHeld(const std::vector<OpenEntry*>& files);
  uint16_t WriteAllPending(const std::vector<OpenEntry*>& files);
  // A held file's final record, in the directory's records in memory.
  void ComposeRecord(Directory& directory, const OpenEntry& file);
  // A deleted entry on the image in the record of every held file of a directory
  // before `record` whose record is still the directory's end mark there, so that
  // an entry written at `record` is not hidden behind it.
  uint16_t MarkHeldRecordsBefore(uint32_t directoryCluster, uint32_t record);

  std::shared_ptr<ImageSource> image_;
  FatGeometry geometry_;
  std::vector<uint8_t> bootIdentity_;  // the boot sector's first bytes, up to the serial
  std::vector<uint16_t> fat_;  // FAT12 end and bad marks widened to their FAT16 values
  std::vector<uint8_t> fatBytes_;  // every FAT copy, all its sectors, as the first is stored
  std::size_t dirtyFrom_ = SIZE_MAX, dirtyTo_ = 0;  // bytes of it not yet written
  uint32_t freeClusters_ = 0;
  uint32_t nextFree_ = 2;  // where the search for free clusters goes on, as DOS does
  bool writeFailed_ = false;
  bool bootSectorFirst_ = false;  // see BootSectorFirst
  std::map<uint32_t, Directory> directories_;
  std::map<uint64_t, std::weak_ptr<OpenEntry>> open_;  // by record offset
  std::size_t purgeOpenAt_ = 64;  // the size at which open_ is cleared of closed files
  // A held file's record, by its image offset.
  struct HeldRecord {
    uint32_t directory = 0;  // start cluster of its directory (0 = root)
    uint32_t record = 0;
    uint8_t onImage = 0;  // the record's first byte on the image: 00h (the end mark) or E5h
  };
  std::map<uint64_t, HeldRecord> held_;
  std::vector<std::shared_ptr<OpenEntry>> waiting_;  // closed held files, in closing order
  std::size_t waitingBytes_ = 0;
};

}  // namespace dos
