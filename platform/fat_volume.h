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
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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
};

class FatVolume {
 public:
  // One stored directory entry and where its data begins.
  struct Slot {
    DirEntry entry;
    uint32_t firstCluster = 0;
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

  // Volume label as the extended-FCB calls handle it, with the boot sector's label
  // field kept in step as the mtools do.
  uint16_t DeleteVolumeLabel();
  uint16_t CreateVolumeLabel(std::string_view label, uint16_t dosTime, uint16_t dosDate);

 private:
  using Directory = std::vector<Slot>;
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
  uint16_t ReadDirectory(uint32_t firstCluster, const Directory*& directory);
  uint16_t ReadRootRecords(std::vector<uint8_t>& records);
  uint16_t ResolveDirectory(std::string_view path, uint32_t& firstCluster);
  uint16_t WriteBootLabel(std::string_view label11);

  std::shared_ptr<ImageSource> image_;
  FatGeometry geometry_;
  std::vector<uint16_t> fat_;  // FAT12 end and bad marks widened to their FAT16 values
  uint32_t freeClusters_ = 0;
  std::map<uint32_t, Directory> directories_;
};

}  // namespace dos
