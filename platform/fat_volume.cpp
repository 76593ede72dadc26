/*
 * Opens a FAT12 or FAT16 volume on an image and answers path lookups from directories kept in
 * memory. Load takes the geometry from the boot sector, else from the FAT's media byte, else from
 * a partition, and hands the volume out only after LoadFat has filled the FAT. Find and
 * ListDirectory go through ResolveDirectory to ReadDirectory, which keeps each directory in
 * directories_ under its first cluster, 0 for the root. ListRecord keeps a directory's slots and
 * its name index in step with the raw records. The label functions work on root records read anew
 * from the image and drop the kept root.
 */
#include "platform/fat_volume.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/dos_names.h"
#include "platform/fat_records.h"

namespace dos {

using namespace fat;

namespace {

// The label directly follows the four serial bytes that ReadBpb takes from offset 39: 39 + 4 = 43
// = 0x2B. CheckBootSector compares just the bytes before it, so the serial counts towards a
// diskette's identity and the label does not.
constexpr std::size_t kBootLabelOffset = 0x2B;
// Padded to exactly 11 characters, because WriteBootLabel writes as many bytes as it is given.
constexpr std::string_view kNoName = "NO NAME    ";

bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }


// The geometries DOS 1 knew by the media byte alone (512-byte sectors, 1 reserved
// sector, 2 FATs).
struct ClassicFormat {
  uint8_t media;
  uint32_t totalSectors, sectorsPerCluster, rootEntries, sectorsPerFat;
};
constexpr std::array<ClassicFormat, 4> kClassicFormats = {{
    {0xFE, 320, 1, 64, 1},   // 160 KB: 1 side, 8 sectors per track
    {0xFC, 360, 1, 64, 2},   // 180 KB: 1 side, 9 sectors
    {0xFF, 640, 2, 112, 1},  // 320 KB: 2 sides, 8 sectors
    {0xFD, 720, 2, 112, 2},  // 360 KB: 2 sides, 9 sectors
}};

// Fills g field by field while it checks, so after a false return g may hold some of the rejected
// values. ReadClassicFormat therefore starts from an empty FatGeometry when it finds a match.
bool ReadBpb(const uint8_t* b, std::size_t size, FatGeometry& g) {
  // The last field read without a further size check is the 32-bit sector count in bytes 32 to 35.
  if (size < 36) return false;
  g.bytesPerSector = Le16(b + 11);
  g.sectorsPerCluster = b[13];
  g.reservedSectors = Le16(b + 14);
  g.fatCount = b[16];
  g.rootEntries = Le16(b + 17);
  // A zero 16-bit count means that the total stands in the 32-bit field, as on volumes of 65536
  // sectors or more.
  g.totalSectors = Le16(b + 19) != 0 ? Le16(b + 19) : Le32(b + 32);
  g.media = b[21];
  g.sectorsPerFat = Le16(b + 22);
  // These range checks also keep the divisions in ParseGeometry from dividing by zero, since
  // IsPowerOfTwo refuses 0.
  if (!IsPowerOfTwo(g.bytesPerSector) || g.bytesPerSector < 128 || g.bytesPerSector > 4096) return false;
  if (!IsPowerOfTwo(g.sectorsPerCluster) || g.ClusterBytes() > 65536) return false;
  if (g.reservedSectors == 0 || g.fatCount == 0 || g.fatCount > 4) return false;
  if (g.rootEntries == 0 || g.sectorsPerFat == 0 || g.totalSectors == 0) return false;
  if (size >= 62 && b[38] == 0x29) {
    g.extendedBpb = true;
    g.serial = Le32(b + 39);
  }
  return true;
}

// Matches when the FAT begins with a listed media byte followed by two FFh bytes. A size below 3,
// which Load passes when the second sector could not be read, never matches.
bool ReadClassicFormat(const uint8_t* fat, std::size_t size, FatGeometry& g) {
  if (size < 3 || fat[1] != 0xFF || fat[2] != 0xFF) return false;
  for (const ClassicFormat& f : kClassicFormats) {
    if (f.media != fat[0]) continue;
    g = FatGeometry{};
    g.bytesPerSector = 512;
    g.sectorsPerCluster = f.sectorsPerCluster;
    g.reservedSectors = 1;
    g.fatCount = 2;
    g.rootEntries = f.rootEntries;
    g.totalSectors = f.totalSectors;
    g.sectorsPerFat = f.sectorsPerFat;
    g.media = f.media;
    return true;
  }
  return false;
}

// A hard-disk image: the first primary FAT12/FAT16 partition of its master boot
// record is the volume, as DOS makes it drive C:.
bool FindFatPartition(const uint8_t* sector, uint64_t& start, uint64_t& length) {
  if (sector[510] != 0x55 || sector[511] != 0xAA) return false;
  for (const uint8_t* entry = sector + 0x1BE; entry < sector + 0x1FE; entry += 16) {
    const uint8_t type = entry[4];
    const bool fat = type == 0x01 || type == 0x04 || type == 0x06 || type == 0x0E;
    if ((entry[0] != 0x00 && entry[0] != 0x80) || !fat || Le32(entry + 8) == 0 || Le32(entry + 12) == 0)
      continue;
    // Widened before multiplying: a start at sector 8388608 is already 4 GiB, which 32 bits cannot
    // hold. Sector 63 gives byte 32256.
    start = uint64_t{Le32(entry + 8)} * 512;
    length = uint64_t{Le32(entry + 12)} * 512;
    return true;
  }
  return false;
}

// One partition of a hard-disk image; nothing outside it is read or written.
class PartitionImage : public ImageSource {
 public:
  PartitionImage(std::shared_ptr<ImageSource> disk, uint64_t start, uint64_t length)
      : disk_(std::move(disk)), start_(start), length_(length) {}
  uint16_t ReadAt(uint64_t offset, void* buffer, std::size_t length) override {
    // Offsets are relative to the partition, so the check is made before start_ is added. A
    // request that crosses the end is refused whole, not shortened.
    if (!Inside(offset, length)) return kSeekError;
    return disk_->ReadAt(start_ + offset, buffer, length);
  }
  uint16_t WriteAt(uint64_t offset, const void* buffer, std::size_t length) override {
    if (!Inside(offset, length)) return kSeekError;
    return disk_->WriteAt(start_ + offset, buffer, length);
  }

 private:
  bool Inside(uint64_t offset, std::size_t length) const {
    // Comparing with the remaining room avoids a sum that could wrap. With length_ 1000, offset
    // 990 and length 20, the test is 20 <= 10 and fails; an empty request exactly at the end
    // passes.
    return offset <= length_ && length <= length_ - offset;
  }
  std::shared_ptr<ImageSource> disk_;
  uint64_t start_, length_;
};

// Bytes of the FAT that hold an entry for every cluster.
std::size_t FatBytes(const FatGeometry& g) {
  const std::size_t entries = std::size_t{g.clusterCount} + 2;
  return g.fatBits == 12 ? (entries * 3 + 1) / 2 : entries * 2;
}

// The entry's 8.3 name as find-first reports it.
std::string EntryName(const uint8_t* record) {
  char raw[11];
  std::memcpy(raw, record, 11);
  // A name that really begins with E5h is stored with 05h there, because E5h in that place marks a
  // deleted record. CreateVolumeLabel makes the opposite exchange.
  if (static_cast<uint8_t>(raw[0]) == kStoredE5) raw[0] = static_cast<char>(kDeleted);
  if (IsLabelRecord(record)) return LabelEntryName(std::string_view(raw, 11));
  std::string_view base(raw, 8), ext(raw + 8, 3);
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  while (!ext.empty() && ext.back() == ' ') ext.remove_suffix(1);
  std::string name(base);
  if (!ext.empty()) name.append(".").append(ext);
  return UpperCase(name);
}

bool HasEndMark(const std::vector<uint8_t>& records) {
  for (std::size_t at = 0; at < records.size(); at += kRecordSize)
    if (records[at] == 0x00) return true;
  return false;
}

// Reads the geometry from the first sector; `fatStart` is the first bytes of the
// sector after it (where a BPB-less diskette's FAT begins with its media byte).
uint16_t ParseGeometry(const uint8_t* bootSector, std::size_t bootSize, const uint8_t* fatStart,
                       std::size_t fatStartSize, FatGeometry& geometry) {
  // Worked out in a local copy, so that the caller's geometry is written only on success.
  FatGeometry g;
  if (!ReadBpb(bootSector, bootSize, g) && !ReadClassicFormat(fatStart, fatStartSize, g))
    return kUnknownMedia;
  const uint64_t bps = g.bytesPerSector;
  const uint64_t rootSectors = (uint64_t{g.rootEntries} * kRecordSize + bps - 1) / bps;
  const uint64_t rootSector = g.reservedSectors + uint64_t{g.fatCount} * g.sectorsPerFat;
  const uint64_t dataSector = rootSector + rootSectors;
  // Example with the 360 KB format: 1 reserved sector + 2 FATs of 2 sectors puts the root at
  // sector 5; 112 records of 32 bytes take 7 sectors, so data starts at sector 12. That leaves
  // (720 - 12) / 2 = 354 clusters, which means FAT12.
  if (dataSector >= g.totalSectors) return kUnknownMedia;
  const uint64_t clusters = (g.totalSectors - dataSector) / g.sectorsPerCluster;
  // Past 65524 clusters it would be FAT32, which no diskette carries.
  if (clusters == 0 || clusters >= 65525) return kUnknownMedia;
  g.clusterCount = static_cast<uint32_t>(clusters);
  // The cluster count alone decides the entry width: 4084 clusters are still FAT12, 4085 are
  // FAT16.
  g.fatBits = clusters < 4085 ? 12 : 16;
  // A FAT too short to describe every cluster is refused here, because LoadFat and SetFat index
  // its bytes by cluster number without a check of their own.
  if (FatBytes(g) > uint64_t{g.sectorsPerFat} * bps) return kUnknownMedia;
  g.fatOffset = g.reservedSectors * bps;
  g.rootOffset = rootSector * bps;
  g.dataOffset = dataSector * bps;
  geometry = g;
  return kOk;
}

}  // namespace

// An image in memory has a fixed size: a read or write that would pass its end moves no bytes and
// gives kSeekError. Load relies on that code to tell an image shorter than a boot sector from a
// failing read.
uint16_t MemoryImage::ReadAt(uint64_t offset, void* buffer, std::size_t length) {
  if (offset > bytes_.size() || length > bytes_.size() - offset) return kSeekError;
  std::memcpy(buffer, bytes_.data() + offset, length);
  return kOk;
}

uint16_t MemoryImage::WriteAt(uint64_t offset, const void* buffer, std::size_t length) {
  if (offset > bytes_.size() || length > bytes_.size() - offset) return kSeekError;
  std::memcpy(bytes_.data() + offset, buffer, length);
  return kOk;
}


uint16_t FatVolume::Load(std::shared_ptr<ImageSource> image, std::shared_ptr<FatVolume>& volume) {
  return Load(std::move(image), volume, true);
}

// The caller's volume is left alone until everything has succeeded. A partition is looked for only
// when the first sector gives no geometry, and the inner call passes false, so a partition table
// inside a partition is not followed and the recursion ends after one step.
uint16_t FatVolume::Load(std::shared_ptr<ImageSource> image, std::shared_ptr<FatVolume>& volume,
                         bool mayBePartitioned) {
  uint8_t boot[512];
  uint16_t error = image->ReadAt(0, boot, sizeof boot);
  if (error == kSeekError) return kUnknownMedia;  // not even a boot sector
  if (error != kOk) return error;
  uint8_t fatStart[3] = {};
  // A failure here is no error yet: a valid parameter block in the boot sector makes these bytes
  // unnecessary.
  const bool haveFatStart = image->ReadAt(512, fatStart, sizeof fatStart) == kOk;
  FatGeometry geometry;
  error = ParseGeometry(boot, sizeof boot, fatStart, haveFatStart ? sizeof fatStart : 0, geometry);
  if (error == kUnknownMedia && mayBePartitioned) {
    uint64_t start = 0, length = 0;
    if (FindFatPartition(boot, start, length))
      return Load(std::make_shared<PartitionImage>(std::move(image), start, length), volume, false);
  }
  if (error != kOk) return error;
  std::shared_ptr<FatVolume> loaded(new FatVolume(std::move(image), geometry));
  // Kept for CheckBootSector. It ends before the label, so that WriteBootLabel does not make the
  // volume look like another diskette.
  loaded->bootIdentity_.assign(boot, boot + kBootLabelOffset);
  error = loaded->LoadFat();
  if (error != kOk) return error;
  volume = std::move(loaded);
  return kOk;
}

// Decodes the FAT into fat_, one 16-bit value per entry for both widths, while fatBytes_ keeps the
// raw form that SetFat changes and FlushFat writes.
uint16_t FatVolume::LoadFat() {
  const uint32_t entries = geometry_.clusterCount + 2;
  std::vector<uint8_t>& raw = fatBytes_;
  // The first copy, all its sectors, and every other copy as the first one holds
  // it: one write from memory then carries any change into every copy.
  const std::size_t fatSize = geometry_.FatCopyBytes();
  raw.resize(fatSize * std::max<uint32_t>(geometry_.fatCount, 1));
  const uint16_t error = image_->ReadAt(geometry_.fatOffset, raw.data(), fatSize);
  if (error != kOk) return error;
  for (std::size_t copy = fatSize; copy < raw.size(); copy += fatSize) std::copy_n(raw.begin(), fatSize, raw.begin() + copy);
  fat_.resize(entries);
  for (uint32_t n = 0; n < entries; ++n) {
    if (geometry_.fatBits == 16) {
      fat_[n] = Le16(&raw[std::size_t{n} * 2]);
    } else {
      // Two FAT12 entries share three bytes. Entry 5 starts at byte 15 / 2 = 7 and, being odd,
      // takes the upper 12 bits of bytes 7 and 8; entry 4 starts at byte 6 and takes the lower 12
      // bits of bytes 6 and 7.
      const std::size_t at = std::size_t{n} * 3 / 2;
      const uint16_t pair = static_cast<uint16_t>(raw[at] | (at + 1 < raw.size() ? raw[at + 1] << 8 : 0));
      uint16_t value = (n & 1) != 0 ? pair >> 4 : pair & 0x0FFF;
      // Widens FAT12's special values so that one comparison with kEndOfChain serves both widths:
      // 0xFFF becomes 0xFFFF. No real cluster is touched, as 4084 clusters end at number 4085,
      // 0xFF5.
      if (value >= 0x0FF7) value |= 0xF000;
      fat_[n] = value;
    }
  }
  // The first two entries belong to no cluster and are not counted. From here on SetFat keeps the
  // count whenever an entry turns to or from zero.
  freeClusters_ = static_cast<uint32_t>(std::count(fat_.begin() + 2, fat_.end(), 0));
  return kOk;
}

// Reads the image itself, not anything kept in memory. A failed read returns its own error, so
// kDisketteChanged means that the bytes were read and differ.
uint16_t FatVolume::CheckBootSector() {
  std::vector<uint8_t> now(bootIdentity_.size());
  if (const uint16_t error = image_->ReadAt(0, now.data(), now.size())) return error;
  return now == bootIdentity_ ? uint16_t{kOk} : uint16_t{kDisketteChanged};
}

// Indexes fat_ without a check; the walks here test IsDataCluster before they ask for the next
// cluster.
uint32_t FatVolume::Next(uint32_t cluster) const { return fat_[cluster]; }

uint64_t FatVolume::CapacityBytes() const {
  return uint64_t{geometry_.clusterCount} * geometry_.ClusterBytes();
}

uint64_t FatVolume::FreeBytes() const { return uint64_t{freeClusters_} * geometry_.ClusterBytes(); }

// Collects just as many clusters as size needs: 1025 bytes in 1024-byte clusters need 2. It stops
// there without looking for an end mark, so a longer chain is accepted, whereas WholeChain follows
// the chain to its end. With size 0 the result is empty and firstCluster is not looked at.
uint16_t FatVolume::Chain(uint32_t firstCluster, uint32_t size, std::vector<uint32_t>& clusters) const {
  clusters.clear();
  const uint64_t needed = (uint64_t{size} + geometry_.ClusterBytes() - 1) / geometry_.ClusterBytes();
  if (needed == 0) return kOk;
  if (needed > geometry_.clusterCount) return kReadFault;
  clusters.reserve(needed);
  // A chain that leads back into itself would otherwise fill the list with repeated clusters and
  // pass as valid.
  std::vector<bool> seen(fat_.size());
  uint32_t cluster = firstCluster;
  while (true) {
    if (!IsDataCluster(cluster) || seen[cluster]) return kReadFault;
    seen[cluster] = true;
    clusters.push_back(cluster);
    if (clusters.size() == needed) return kOk;
    cluster = Next(cluster);
  }
}

// Reads within one cluster only; offset is tested first so that the subtraction in the length test
// cannot wrap.
uint16_t FatVolume::ReadCluster(uint32_t cluster, uint32_t offset, void* buffer, uint32_t length) {
  if (!IsDataCluster(cluster) || offset > geometry_.ClusterBytes() ||
      length > geometry_.ClusterBytes() - offset)
    return kReadFault;
  return image_->ReadAt(geometry_.ClusterOffset(cluster) + offset, buffer, length);
}

uint16_t FatVolume::ReadRootRecords(std::vector<uint8_t>& records) {
  records.resize(std::size_t{geometry_.rootEntries} * kRecordSize);
  return image_->ReadAt(geometry_.rootOffset, records.data(), records.size());
}

// The pointer handed out leads into directories_, so changes made through it are seen by later
// lookups. A directory is stored only after it was read completely, so a failed read is tried
// again next time. The label functions erase the root's entry, and a pointer to it must not be
// used after that.
uint16_t FatVolume::ReadDirectory(uint32_t firstCluster, Directory*& directory) {
  if (const auto it = directories_.find(firstCluster); it != directories_.end()) {
    directory = &it->second;
    return kOk;
  }
  // Its clusters stay empty for the root, which is how ListRecord knows to give slots directory
  // number 0.
  Directory read;
  if (firstCluster == 0) {
    const uint16_t error = ReadRootRecords(read.records);
    if (error != kOk) return error;
  } else {
    std::vector<bool> seen(fat_.size());
    const uint32_t clusterBytes = geometry_.ClusterBytes();
    for (uint32_t cluster = firstCluster; cluster < kEndOfChain; cluster = Next(cluster)) {
      const bool broken = !IsDataCluster(cluster) || seen[cluster] ||
                          read.records.size() / kRecordSize >= kMaxDirectoryEntries;
      // Behind the end mark nothing is listed: a break there still lets the
      // directory be read, only not grown or removed.
      if (broken && HasEndMark(read.records)) {
        read.brokenChain = true;
        break;
      }
      if (broken) return kReadFault;
      seen[cluster] = true;
      read.clusters.push_back(cluster);
      read.records.resize(read.records.size() + clusterBytes);
      const uint16_t error = ReadCluster(cluster, 0, &read.records[read.records.size() - clusterBytes], clusterBytes);
      if (error != kOk) return error;
    }
  }
  const auto count = static_cast<uint32_t>(read.records.size() / kRecordSize);
  // Without an end mark the index equals the record count, so the whole directory is in use.
  read.endMark = count;
  for (uint32_t record = 0; record < count; ++record) {
    if (read.records[std::size_t{record} * kRecordSize] == 0x00) {
      read.endMark = record;
      break;
    }
  }
  for (uint32_t record = 0; record < read.endMark; ++record) ListRecord(read, record);
  directory = &directories_.emplace(firstCluster, std::move(read)).first->second;
  return kOk;
}

// Puts record `record` of a directory into its listed entries as it now stands:
// added, replaced or (when deleted or behind the end mark) taken out.
void FatVolume::ListRecord(Directory& directory, uint32_t record) {
  auto at = std::lower_bound(directory.slots.begin(), directory.slots.end(), record,
                             [](const Slot& s, uint32_t r) { return s.record < r; });
  if (at != directory.slots.end() && at->record == record) {
    auto [from, to] = directory.recordsByName.equal_range(at->entry.name);
    // Several records may share a name, so only the index entry pointing at this record is
    // removed.
    for (; from != to; ++from) {
      if (from->second == record) {
        directory.recordsByName.erase(from);
        break;
      }
    }
    at = directory.slots.erase(at);
  }
  const uint8_t* raw = &directory.records[std::size_t{record} * kRecordSize];
  if (record >= directory.endMark || raw[0] == kDeleted || IsLongNameRecord(raw[11])) return;
  Slot slot;
  slot.entry.name = EntryName(raw);
  slot.entry.attributes = raw[11];
  slot.entry.time = Le16(raw + 22);
  slot.entry.date = Le16(raw + 24);
  const uint32_t size = Le32(raw + 28);
  // Directories are listed with size 0 whatever their record says, and file sizes are capped at 2
  // GiB - 1.
  slot.entry.size = (raw[11] & kDirectory) != 0 ? 0 : std::min<uint32_t>(size, 0x7FFFFFFF);
  slot.firstCluster = Le16(raw + 26);
  slot.directory = directory.clusters.empty() ? 0 : directory.clusters.front();
  slot.record = record;
  slot.recordOffset = RecordOffset(directory, record);
  // The index entry comes first because the next line moves the slot, name included. Inserting at
  // the position found above keeps slots sorted by record, which the binary searches here and in
  // Named need.
  directory.recordsByName.emplace(slot.entry.name, record);
  directory.slots.insert(at, std::move(slot));
}

// A damaged directory may list one name twice; the first in record order wins,
// as a walk through the records would find it.
const FatVolume::Slot* FatVolume::Named(const Directory& directory, std::string_view name) {
  const Slot* first = nullptr;
  auto [from, to] = directory.recordsByName.equal_range(std::string(name));
  for (; from != to; ++from) {
    const auto at = std::lower_bound(directory.slots.begin(), directory.slots.end(), from->second,
                                     [](const Slot& s, uint32_t r) { return s.record < r; });
    if (at == directory.slots.end() || at->record != from->second || (at->entry.attributes & kVolumeLabel) != 0)
      continue;
    if (first == nullptr || at->record < first->record) first = &*at;
  }
  return first;
}

// Walks from the root one name at a time: "\A\B" looks up A in directory 0, then B in the
// directory that A's first cluster names. "\" alone gives 0. One trailing backslash is accepted,
// but an empty name between two backslashes is kPathNotFound.
uint16_t FatVolume::ResolveDirectory(std::string_view path, uint32_t& firstCluster) {
  if (path.empty() || path.front() != '\\') return kPathNotFound;
  std::vector<uint32_t> walked = {0};  // start clusters from the root down
  path.remove_prefix(1);
  while (!path.empty()) {
    const auto cut = path.find('\\');
    const std::string_view part = path.substr(0, cut);
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    // Paths come normalised; "." and ".." would only lead back up the tree.
    if (part.empty() || part == "." || part == "..") return kPathNotFound;
    Directory* directory = nullptr;
    const uint16_t error = ReadDirectory(walked.back(), directory);
    if (error != kOk) return error;
    const Slot* it = Named(*directory, part);
    if (it == nullptr || (it->entry.attributes & kDirectory) == 0) return kPathNotFound;
    // A damaged directory can name itself or one above it: a tree without end.
    if (!IsDataCluster(it->firstCluster) ||
        std::find(walked.begin(), walked.end(), it->firstCluster) != walked.end())
      return kReadFault;
    walked.push_back(it->firstCluster);
  }
  firstCluster = walked.back();
  return kOk;
}

// Entries come in record order, volume labels included. The caller's list is replaced only once
// the directory has been read.
uint16_t FatVolume::ListDirectory(const std::string& path, std::vector<DirEntry>& entries) {
  uint32_t cluster = 0;
  uint16_t error = ResolveDirectory(path, cluster);
  if (error != kOk) return error;
  Directory* directory = nullptr;
  error = ReadDirectory(cluster, directory);
  if (error != kOk) return error;
  entries.clear();
  entries.reserve(directory->slots.size());
  for (const Slot& slot : directory->slots) entries.push_back(slot.entry);
  return kOk;
}

// The root has no record of its own, so it gets an otherwise default slot with only the directory
// attribute. For other paths the slot is a copy, which does not follow later changes to the
// directory.
uint16_t FatVolume::Find(const std::string& path, Slot& slot) {
  if (path == "\\") {
    slot = Slot{};
    slot.entry.attributes = kDirectory;
    return kOk;
  }
  const auto cut = path.rfind('\\');
  if (cut == std::string::npos || cut + 1 == path.size()) return kPathNotFound;
  uint32_t cluster = 0;
  // For "\FILE" the part before the last backslash is empty, which ResolveDirectory would refuse,
  // so the root is named explicitly. For "\A\FILE" the cut is at 2 and "\A" is passed.
  uint16_t error = ResolveDirectory(cut == 0 ? "\\" : std::string_view(path).substr(0, cut), cluster);
  if (error != kOk) return error;
  Directory* directory = nullptr;
  error = ReadDirectory(cluster, directory);
  if (error != kOk) return error;
  const std::string_view name = std::string_view(path).substr(cut + 1);
  const Slot* found = Named(*directory, name);
  if (found == nullptr) return kFileNotFound;
  slot = *found;
  return kOk;
}

// Without the extended block the bytes at this offset are not known to be a label, so they stay
// untouched and the call succeeds.
uint16_t FatVolume::WriteBootLabel(std::string_view label11) {
  if (!geometry_.extendedBpb) return kOk;
  return image_->WriteAt(kBootLabelOffset, label11.data(), label11.size());
}

uint16_t FatVolume::DeleteVolumeLabel() {
  std::vector<uint8_t> records;
  uint16_t error = ReadRootRecords(records);
  if (error != kOk) return error;
  // Dropped before the first write, so that the next ReadDirectory reads the root again even if a
  // write below fails halfway.
  directories_.erase(0);
  bool found = false;
  // Goes on after a match, so that every label record before the end mark is marked deleted, not
  // just the first.
  for (std::size_t at = 0; at < records.size() && records[at] != 0x00; at += kRecordSize) {
    if (records[at] == kDeleted || !IsLabelRecord(&records[at])) continue;
    error = image_->WriteAt(geometry_.rootOffset + at, &kDeleted, 1);
    if (error != kOk) return error;
    found = true;
  }
  if (!found) return kFileNotFound;
  return WriteBootLabel(kNoName);
}

uint16_t FatVolume::CreateVolumeLabel(std::string_view label, uint16_t dosTime, uint16_t dosDate) {
  const bool usable = !label.empty() && label.size() <= 11 &&
                      std::all_of(label.begin(), label.end(), [](char c) { return c == ' ' || IsNameChar(c); }) &&
                      label.find_first_not_of(' ') != std::string_view::npos;
  if (!usable) return kAccessDenied;
  std::vector<uint8_t> records;
  uint16_t error = ReadRootRecords(records);
  if (error != kOk) return error;
  std::size_t freeAt = records.size();
  std::size_t at = 0;
  // A deleted record is remembered but does not end the search, because an existing label may
  // stand behind it.
  for (; at < records.size() && records[at] != 0x00; at += kRecordSize) {
    if (records[at] == kDeleted) {
      freeAt = std::min(freeAt, at);
    } else if (IsLabelRecord(&records[at])) {
      return kAccessDenied;  // a volume has one label; the old one goes first
    }
  }
  // True when the search stopped at an end mark with no deleted record before it. With records at
  // 0 and 32 in use and the mark at 64, freeAt becomes 64 and the end mark has to move to 96.
  const bool atEndMark = at < records.size() && freeAt > at;
  if (atEndMark) freeAt = at;
  if (freeAt >= records.size()) return kAccessDenied;  // root directory full

  std::string name(label);
  name.resize(11, ' ');
  uint8_t record[kRecordSize] = {};
  std::memcpy(record, name.data(), 11);
  if (record[0] == kDeleted) record[0] = kStoredE5;
  record[11] = kVolumeLabel;
  PutLe16(record + 22, dosTime);
  PutLe16(record + 24, dosDate);
  directories_.erase(0);
  // Whatever lies behind an end mark was never part of the directory; keep it out.
  const std::size_t next = freeAt + kRecordSize;
  // The new end mark is written before the record that replaces the old one. If writing stops
  // between the two, the old mark still ends the directory where it did; the other order could
  // briefly expose the stale records.
  if (atEndMark && next < records.size() && records[next] != 0x00) {
    const uint8_t endMark = 0x00;
    error = image_->WriteAt(geometry_.rootOffset + next, &endMark, 1);
    if (error != kOk) return error;
  }
  error = image_->WriteAt(geometry_.rootOffset + freeAt, record, sizeof record);
  if (error != kOk) return error;
  // The padded name is passed, not the caller's label, so that all 11 bytes of an older boot label
  // are overwritten.
  return WriteBootLabel(name);
}

}  // namespace dos
