// Changes to directories on an image: new, changed and removed entries, making
// and removing directories, renaming and moving within the volume.
#include <algorithm>
#include <cstring>

#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/fat_records.h"
#include "platform/fat_volume.h"

namespace dos {

using namespace fat;

namespace {

// Edits directory records in the image and in the cached Directory copies side by side. A path is
// looked up with Find or LocateNew, FreeRecord picks the place of a new entry, and WriteRecord or
// WriteImage carries the change out before memory follows. Entries go out before their clusters
// are released, and new clusters are filled before an entry names them, so that a crash loses
// clusters rather than sharing them. Open files live in open_ and held files in held_, both keyed
// by the image offset of their record, so that offset must be kept right when an entry moves.
constexpr uint8_t kSettable = kReadOnly | kHidden | kSystem | kArchive;

// FcbForm must yield at least 11 bytes, as that many are copied unchecked. A name whose first byte
// equals the deleted mark would make its entry disappear, so a substitute byte is stored for it.
void PutName(uint8_t* record, std::string_view name) {
  const std::string form = FcbForm(name);
  std::memcpy(record + kNameAt, form.data(), 11);
  if (record[kNameAt] == kDeleted) record[kNameAt] = kStoredE5;
}

// A fresh record: the stamp also as creation and access date, as DOS 5 leaves them.
void NewRecord(uint8_t* record, std::string_view name, uint8_t attributes, uint32_t cluster, uint16_t time,
               uint16_t date) {
  // Fields not set below stay zero, the size among them: a new file is empty, and FAT keeps the
  // size of a directory at zero as well.
  std::memset(record, 0, kRecordSize);
  PutName(record, name);
  record[kAttributesAt] = attributes;
  PutLe16(record + kCreatedAt, time);
  PutLe16(record + kCreatedAt + 2, date);
  PutLe16(record + kAccessedAt, date);
  PutLe16(record + kTimeAt, time);
  PutLe16(record + kDateAt, date);
  // The record has 16 bits for the cluster, while the code carries cluster numbers in 32. Zero
  // stands for a file without clusters.
  PutLe16(record + kClusterAt, static_cast<uint16_t>(cluster));
}

// What an open file changes in its entry.
void PutSlot(uint8_t* record, const FatVolume::Slot& slot) {
  // Name, creation stamp and access date are left as they stand in the record. Code that changes
  // the name has to call PutName as well.
  record[kAttributesAt] = slot.entry.attributes;
  PutLe16(record + kTimeAt, slot.entry.time);
  PutLe16(record + kDateAt, slot.entry.date);
  PutLe16(record + kClusterAt, static_cast<uint16_t>(slot.firstCluster));
  PutLe32(record + kSizeAt, slot.entry.size);
}

// Rounds up: with 1024-byte clusters 1025 bytes need (1025 + 1023) / 1024 = 2 clusters, and 0
// bytes need none. The 64-bit sum cannot wrap for a 32-bit file size.
uint32_t ClustersFor(uint64_t bytes, uint32_t clusterBytes) {
  return static_cast<uint32_t>((bytes + clusterBytes - 1) / clusterBytes);
}

}  // namespace

// A directory without clusters is the fixed root area. Otherwise, with 1024-byte clusters and
// FAT's 32-byte records, record 40 is record 8 of the second cluster in the chain, 256 bytes into
// it. The record must lie within the chain, since the index is not checked.
uint64_t FatVolume::RecordOffset(const Directory& directory, uint32_t record) const {
  if (directory.clusters.empty()) return geometry_.rootOffset + uint64_t{record} * kRecordSize;
  const uint32_t perCluster = geometry_.ClusterBytes() / kRecordSize;
  return geometry_.ClusterOffset(directory.clusters[record / perCluster]) + uint64_t{record % perCluster} * kRecordSize;
}

// WriteRecord, the erasing methods and WriteData all write through here. Once a write has failed,
// each later one is refused with kWriteFault without touching the image.
uint16_t FatVolume::WriteImage(uint64_t offset, const void* data, std::size_t length) {
  if (writeFailed_) return kWriteFault;
  if (bootSectorFirst_) {
    bootSectorFirst_ = false;
    if (const uint16_t error = image_->CheckInPlace()) return error;
    if (const uint16_t error = CheckBootSector()) return error;
  }
  const uint16_t error = image_->WriteAt(offset, data, length);
  // What is in memory may now differ from the image; only a fresh load is sure.
  if (error != kOk) writeFailed_ = true;
  return error;
}

uint16_t FatVolume::WriteRecord(Directory& directory, uint32_t record, const uint8_t* bytes) {
  // A held file's entry changes in memory only, until it is put in place.
  const uint64_t offset = RecordOffset(directory, record);
  if (!IsHeld(offset)) {
    const uint32_t cluster = directory.clusters.empty() ? 0 : directory.clusters.front();
    // A held record may still stand as the end mark on the image. Readers stop at that mark, so an
    // entry written behind it would not be found unless the held records before it are dealt with
    // first.
    if (const uint16_t error = MarkHeldRecordsBefore(cluster, record)) return error;
    if (const uint16_t error = WriteImage(offset, bytes, kRecordSize)) return error;
  }
  // Memory follows only after the image write succeeded, so a refused write leaves the cached
  // record as it was. For a held record this copy is the whole change.
  std::memcpy(&directory.records[std::size_t{record} * kRecordSize], bytes, kRecordSize);
  if (bytes[kNameAt] == kDeleted) directory.MarkDeleted(record);
  return kOk;
}

// Keeps the rule that no record below noneDeletedBefore is deleted. With the hint at 12, deleting
// record 5 lowers it to 5, while deleting record 20 leaves it at 12.
void FatVolume::Directory::MarkDeleted(uint32_t record) {
  records[std::size_t{record} * kRecordSize] = kDeleted;
  noneDeletedBefore = std::min(noneDeletedBefore, record);
}

// Chooses a record for a new entry: the first deleted one, else the one at the end mark, else the
// first of an added cluster. It does not reserve the record, so a second call before StoreEntry
// gives the same one again.
uint16_t FatVolume::FreeRecord(uint32_t directoryCluster, uint32_t& record) {
  Directory* directory = nullptr;
  if (const uint16_t error = ReadDirectory(directoryCluster, directory)) return error;
  for (uint32_t r = directory->noneDeletedBefore; r < directory->endMark; ++r) {
    if (directory->records[std::size_t{r} * kRecordSize] == kDeleted) {
      // The hint stays on the record just found, because it remains deleted until StoreEntry fills
      // it.
      directory->noneDeletedBefore = r;
      record = r;
      return kOk;
    }
  }
  // No deleted record was found, so the next search can skip the whole used part until MarkDeleted
  // lowers the hint again.
  directory->noneDeletedBefore = directory->endMark;
  const auto count = static_cast<uint32_t>(directory->records.size() / kRecordSize);
  // Behind a broken chain the end mark is what keeps the directory readable.
  const bool keepEndMark = directory->brokenChain && directory->endMark + 1 >= count;
  // On a broken chain with 32 records, an end mark at 30 can be used, as 31 then becomes the mark.
  // An end mark at 31 has to stay, and the call ends in kReadFault below.
  if (directory->endMark < count && !keepEndMark) {
    record = directory->endMark;
    // Whatever lies behind the end mark was never part of the directory; keep it out.
    const std::size_t next = std::size_t{record + 1} * kRecordSize;
    // The new mark is written before the entry replaces the old one; the other way round, a crash
    // would let stale bytes be read as entries. Its offset is computed afresh because the next
    // record may lie in another cluster.
    if (record + 1 < count && directory->records[next] != 0x00) {
      const uint8_t endMark = 0x00;
      if (const uint16_t error = WriteImage(RecordOffset(*directory, record + 1), &endMark, 1)) return error;
      directory->records[next] = 0x00;
    }
    return kOk;
  }
  if (directory->brokenChain) return kReadFault;
  // The root has a fixed size; a subdirectory grows by a cleared cluster.
  if (directoryCluster == 0 || count + geometry_.ClusterBytes() / kRecordSize > kMaxDirectoryEntries)
    return kAccessDenied;
  const std::vector<uint32_t> added = Allocate(1);
  if (added.empty()) return kAccessDenied;
  const std::vector<uint8_t> cleared(geometry_.ClusterBytes(), 0);
  // The zeros go out before the cluster is linked, so a reader following the chain never meets old
  // data in place of records.
  uint16_t error = WriteData(added, 0, cleared.data(), cleared.size());
  if (error == kOk) {
    SetFat(directory->clusters.back(), static_cast<uint16_t>(added[0]));
    error = FlushFat();
  }
  if (error != kOk) return error;
  directory->clusters.push_back(added[0]);
  directory->records.resize(directory->records.size() + cleared.size(), 0);
  // The first record of the new cluster has the number of records there were before: 32 old ones,
  // numbered 0 to 31, give record 32.
  record = count;
  return kOk;
}

// Writes a whole record and brings the cached directory into line with it. The record number has
// to come from FreeRecord or from an existing slot.
uint16_t FatVolume::StoreEntry(uint32_t directoryCluster, uint32_t record, const uint8_t* bytes) {
  Directory* directory = nullptr;
  if (const uint16_t error = ReadDirectory(directoryCluster, directory)) return error;
  if (const uint16_t error = WriteRecord(*directory, record, bytes)) return error;
  // An entry put at the end mark pushes the mark to the next zero record: filling record 5 with
  // record 6 zero moves it from 5 to 6. Without a zero record behind, it becomes the record count.
  if (record >= directory->endMark) {
    const auto count = static_cast<uint32_t>(directory->records.size() / kRecordSize);
    uint32_t next = record + 1;
    while (next < count && directory->records[std::size_t{next} * kRecordSize] != 0x00) ++next;
    directory->endMark = next;
  }
  ListRecord(*directory, record);
  return kOk;
}

uint16_t FatVolume::EraseLongName(const Slot& slot) {
  Directory* directory = nullptr;
  if (const uint16_t error = ReadDirectory(slot.directory, directory)) return error;
  // Long-name records stand directly before their short entry, so the walk goes backwards. For an
  // entry at 7 with a long name in 5 and 6 it erases 6, then 5, and stops at 4. An entry at record
  // 0 gives no turn at all.
  for (uint32_t r = slot.record; r-- > 0;) {
    uint8_t* raw = &directory->records[std::size_t{r} * kRecordSize];
    // A deleted long-name record keeps its attribute byte, so the deleted mark needs its own test;
    // otherwise the walk would run on into the remains of other names.
    if (raw[0] == kDeleted || !IsLongNameRecord(raw[kAttributesAt])) break;
    if (const uint16_t error = WriteImage(RecordOffset(*directory, r), &kDeleted, 1)) return error;
    directory->MarkDeleted(r);
  }
  return kOk;
}

// Removes the entry but does not touch its clusters. DeleteFile and RemoveDirectory collect the
// chain beforehand and release it afterwards, while Rename lets the clusters live on under the new
// entry.
uint16_t FatVolume::EraseEntry(const Slot& slot) {
  // The long-name records before the entry go first: a crash between the two
  // leaves a short name alone, never long-name records without their entry.
  if (const uint16_t error = EraseLongName(slot)) return error;
  Directory* directory = nullptr;
  if (const uint16_t error = ReadDirectory(slot.directory, directory)) return error;
  if (const uint16_t error = WriteImage(slot.recordOffset, &kDeleted, 1)) return error;
  directory->MarkDeleted(slot.record);
  ListRecord(*directory, slot.record);
  return kOk;
}

// Takes attributes, stamp, first cluster and size from the slot and the rest from the stored
// record, so a name changed in the slot is not written here.
uint16_t FatVolume::UpdateEntry(const Slot& slot) {
  Directory* directory = nullptr;
  if (const uint16_t error = ReadDirectory(slot.directory, directory)) return error;
  uint8_t record[kRecordSize];
  const uint8_t* stored = &directory->records[std::size_t{slot.record} * kRecordSize];
  std::memcpy(record, stored, kRecordSize);
  PutSlot(record, slot);
  // Overwriting data inside a file within the same time stamp changes nothing in the entry, and
  // then no write is spent on it.
  if (std::memcmp(record, stored, kRecordSize) == 0) return kOk;
  if (const uint16_t error = WriteRecord(*directory, slot.record, record)) return error;
  ListRecord(*directory, slot.record);
  return kOk;
}

// Fills the cached record from the open file, name included, and writes nothing to the image. The
// creation stamp and access date stay as they are in the record.
void FatVolume::ComposeRecord(Directory& directory, const OpenEntry& file) {
  uint8_t* record = &directory.records[std::size_t{file.slot.record} * kRecordSize];
  PutName(record, file.slot.entry.name);
  PutSlot(record, file.slot);
}

// Splits the path of an entry to be made: "\DIR\NEW.TXT" gives the name NEW.TXT and the cluster of
// "\DIR". The path must start with a backslash, and the name is set even when the call fails.
uint16_t FatVolume::LocateNew(const std::string& path, uint32_t& directoryCluster, std::string& name) {
  name = LastPart(path);
  if (path.size() < 2 || path.front() != '\\' || !IsShortName(name)) return kPathNotFound;
  return ResolveDirectory(ParentOf(path), directoryCluster);
}

// The map holds weak pointers, so an entry whose last user has gone counts as closed although it
// may still be listed.
bool FatVolume::IsOpen(const Slot& slot) const {
  const auto it = open_.find(slot.recordOffset);
  return it != open_.end() && !it->second.expired();
}

// Everyone who opens the same record shares one OpenEntry, so a change of size or clusters through
// one is seen by all. The state lasts as long as somebody holds the returned pointer.
std::shared_ptr<FatVolume::OpenEntry> FatVolume::OpenFor(const Slot& slot) {
  if (const auto it = open_.find(slot.recordOffset); it != open_.end())
    if (auto open = it->second.lock()) return open;
  // Closed files leave expired entries; they go when the map has doubled since, so
  // that many files open at once (or waiting to go in place) cost no scan each.
  if (open_.size() >= purgeOpenAt_) {
    std::erase_if(open_, [](const auto& item) { return item.second.expired(); });
    // With 100 live entries left the next purge comes at 200; with 40 left it comes at 64.
    purgeOpenAt_ = std::max<std::size_t>(64, 2 * open_.size());
  }
  auto open = std::make_shared<OpenEntry>();
  open->slot = slot;
  const uint32_t needed = ClustersFor(slot.entry.size, geometry_.ClusterBytes());
  open->chainError = WholeChain(slot.firstCluster, needed, open->clusters);
  // A broken chain is read as far as it goes and never written.
  if (open->chainError != kOk) Chain(slot.firstCluster, slot.entry.size, open->clusters);
  open_[slot.recordOffset] = open;
  return open;
}

uint16_t FatVolume::OpenEntryOf(const std::string& path, std::shared_ptr<OpenEntry>& file) {
  Slot slot;
  if (const uint16_t error = Find(path, slot)) return error;
  if (path == "\\" || (slot.entry.attributes & (kDirectory | kVolumeLabel)) != 0) return kAccessDenied;
  file = OpenFor(slot);
  return kOk;
}

uint16_t FatVolume::CreateFile(const std::string& path, uint8_t attributes, uint16_t time, uint16_t date,
                               std::shared_ptr<OpenEntry>& file) {
  return Create(path, attributes, time, date, false, file);
}

uint16_t FatVolume::CreateHeldFile(const std::string& path, uint8_t attributes, uint16_t time, uint16_t date,
                                   std::shared_ptr<OpenEntry>& file) {
  return Create(path, attributes, time, date, true, file);
}

// Empties an existing file or makes a new entry. With `held` the record is entered in held_ before
// it is next changed, because WriteRecord looks there to decide whether the image is written.
uint16_t FatVolume::Create(const std::string& path, uint8_t attributes, uint16_t time, uint16_t date, bool held,
                           std::shared_ptr<OpenEntry>& file) {
  // Directory and volume-label bits asked for by the caller are dropped, and the archive bit is
  // set whether asked for or not.
  attributes = static_cast<uint8_t>((attributes & kSettable) | kArchive);
  Slot slot;
  uint16_t error = Find(path, slot);
  if (error == kOk) {
    if (path == "\\" || (slot.entry.attributes & (kDirectory | kVolumeLabel | kReadOnly)) != 0) return kAccessDenied;
    std::shared_ptr<OpenEntry> existing = OpenFor(slot);
    if (existing->chainError != kOk) return existing->chainError;
    if (held && !IsHeld(slot.recordOffset)) {
      // The old entry goes from the image first; from here on the record is the
      // held file's and changes in memory only.
      if ((error = EraseLongName(slot)) != kOk) return error;
      if ((error = WriteImage(slot.recordOffset, &kDeleted, 1)) != kOk) return error;
      // Remembers which byte the image now has at this record. TruncateFile then frees the old
      // clusters when no entry on the image names them any more.
      held_[slot.recordOffset] = {slot.directory, slot.record, kDeleted};
    }
    if ((error = TruncateFile(*existing, 0, time, date)) != kOk) return error;
    existing->slot.entry.attributes = attributes;
    if ((error = UpdateEntry(existing->slot)) != kOk) return error;
    file = std::move(existing);
    return kOk;
  }
  // Only kFileNotFound means that the name is free; other errors are passed on.
  if (error != kFileNotFound) return error;
  uint32_t directory = 0, record = 0;
  std::string name;
  if ((error = LocateNew(path, directory, name)) != kOk) return error;
  if ((error = FreeRecord(directory, record)) != kOk) return error;
  uint8_t bytes[kRecordSize];
  NewRecord(bytes, name, attributes, 0, time, date);
  if (held) {
    // Nothing goes to the image yet: the record stays as it stands there (free,
    // or the end mark) until an entry behind it is written or the file is put in
    // place.
    Directory* stored = nullptr;
    if ((error = ReadDirectory(directory, stored)) != kOk) return error;
    // Has to come before StoreEntry, which would otherwise write the record to the image.
    held_[RecordOffset(*stored, record)] = {directory, record, stored->records[std::size_t{record} * kRecordSize]};
  }
  if ((error = StoreEntry(directory, record, bytes)) != kOk) return error;
  return OpenEntryOf(path, file);
}

uint16_t FatVolume::DeleteFile(const std::string& path) {
  Slot slot;
  if (const uint16_t error = Find(path, slot)) return error;
  if (path == "\\" || (slot.entry.attributes & (kDirectory | kVolumeLabel | kReadOnly)) != 0 || IsOpen(slot))
    return kAccessDenied;
  std::vector<uint32_t> chain;
  // The chain is collected while the entry still exists. If it is broken, the call ends here with
  // nothing changed.
  if (const uint16_t error =
          WholeChain(slot.firstCluster, ClustersFor(slot.entry.size, geometry_.ClusterBytes()), chain))
    return error;
  if (const uint16_t error = EraseEntry(slot)) return error;
  Release(chain);
  return FlushFat();
}

uint16_t FatVolume::MakeDirectory(const std::string& path, uint16_t time, uint16_t date) {
  Slot existing;
  uint16_t error = Find(path, existing);
  // A file or a directory of that name blocks the new one alike.
  if (error == kOk) return kAccessDenied;
  if (error != kFileNotFound) return error;
  uint32_t parent = 0, record = 0;
  std::string name;
  if ((error = LocateNew(path, parent, name)) != kOk) return error;
  if ((error = FreeRecord(parent, record)) != kOk) return error;
  const std::vector<uint32_t> cluster = Allocate(1);
  if (cluster.empty()) return kAccessDenied;
  std::vector<uint8_t> data(geometry_.ClusterBytes(), 0);
  // "." names the directory's own cluster and ".." the parent's, which is 0 for the root. The
  // zeros behind these two records serve as the end mark.
  NewRecord(&data[0], ".", kDirectory, cluster[0], time, date);
  NewRecord(&data[kRecordSize], "..", kDirectory, parent, time, date);
  error = WriteData(cluster, 0, data.data(), data.size());
  // Contents and FAT are on the image before the parent gets its entry, so a crash leaves a lost
  // cluster and not a directory full of old data.
  if (error == kOk) error = FlushFat();
  if (error != kOk) return error;
  uint8_t bytes[kRecordSize];
  NewRecord(bytes, name, kDirectory, cluster[0], time, date);
  return StoreEntry(parent, record, bytes);
}

uint16_t FatVolume::RemoveDirectory(const std::string& path) {
  Slot slot;
  uint16_t error = Find(path, slot);
  if (error == kFileNotFound) return kPathNotFound;
  if (error != kOk) return error;
  if (path == "\\" || (slot.entry.attributes & kDirectory) == 0) return kPathNotFound;
  Directory* directory = nullptr;
  if ((error = ReadDirectory(slot.firstCluster, directory)) != kOk) return error;
  for (const Slot& inside : directory->slots)
    if (inside.entry.name != "." && inside.entry.name != "..") return kAccessDenied;
  // The unread rest of a broken chain might still hold entries, so the directory cannot be taken
  // as empty.
  if (directory->brokenChain) return kReadFault;
  // Copied, because erasing the cached directory below destroys the list that `directory` points
  // to.
  const std::vector<uint32_t> chain = directory->clusters;
  if ((error = EraseEntry(slot)) != kOk) return error;
  // The cache is keyed by first cluster. Once released, that cluster can be given to another
  // directory, which must not find these records.
  directories_.erase(slot.firstCluster);
  Release(chain);
  return FlushFat();
}

uint16_t FatVolume::SetAttributes(const std::string& path, uint8_t attributes) {
  Slot slot;
  if (const uint16_t error = Find(path, slot)) return error;
  if (path == "\\" || (slot.entry.attributes & kVolumeLabel) != 0) return kAccessDenied;
  // The directory bit is kept from the entry and cannot be set or cleared by the caller.
  slot.entry.attributes = static_cast<uint8_t>((attributes & kSettable) | (slot.entry.attributes & kDirectory));
  // An open file has its own copy of the attributes; left alone, its next UpdateEntry would put
  // the old ones back.
  if (const auto it = open_.find(slot.recordOffset); it != open_.end())
    if (auto open = it->second.lock()) open->slot.entry.attributes = slot.entry.attributes;
  return UpdateEntry(slot);
}

uint16_t FatVolume::Rename(const std::string& from, const std::string& to) {
  Slot slot, existing;
  uint16_t error = Find(from, slot);
  if (error != kOk) return error;
  // A held file keeps its record until it is put in place.
  if (from == "\\" || (slot.entry.attributes & kVolumeLabel) != 0 || IsHeld(slot.recordOffset)) return kAccessDenied;
  error = Find(to, existing);
  if (error == kOk) return kAccessDenied;
  if (error != kFileNotFound) return error;
  const bool isDirectory = (slot.entry.attributes & kDirectory) != 0;
  // Moving "\A" to "\A\B" would cut the directory off from the root. The added backslash keeps
  // "\AB" from being mistaken for a place inside "\A".
  if (isDirectory && to.starts_with(from + "\\")) return kAccessDenied;
  uint32_t target = 0;
  std::string name;
  if ((error = LocateNew(to, target, name)) != kOk) return error;

  Directory* directory = nullptr;
  if ((error = ReadDirectory(slot.directory, directory)) != kOk) return error;
  uint8_t bytes[kRecordSize];
  // The whole record is taken before EraseEntry marks it deleted in memory, so stamps, size and
  // first cluster move along unchanged.
  std::memcpy(bytes, &directory->records[std::size_t{slot.record} * kRecordSize], kRecordSize);
  PutName(bytes, name);
  Slot moved = slot;
  if (target == slot.directory) {
    // A long name would no longer belong to the new short name: it goes.
    if ((error = EraseLongName(slot)) != kOk) return error;
    if ((error = StoreEntry(target, slot.record, bytes)) != kOk) return error;
  } else {
    // Room in the target first, then the old entry out, then the new one in: a
    // crash in between loses the entry's clusters, never doubles them.
    uint32_t record = 0;
    if ((error = FreeRecord(target, record)) != kOk) return error;
    if ((error = EraseEntry(slot)) != kOk) return error;
    if ((error = StoreEntry(target, record, bytes)) != kOk) return error;
    if (isDirectory) {
      Directory* inside = nullptr;
      if ((error = ReadDirectory(slot.firstCluster, inside)) != kOk) return error;
      for (const Slot& dots : inside->slots) {
        if (dots.entry.name != "..") continue;
        uint8_t up[kRecordSize];
        std::memcpy(up, &inside->records[std::size_t{dots.record} * kRecordSize], kRecordSize);
        // The moved directory's ".." still names the old parent and gets the new one, 0 when that
        // is the root.
        PutLe16(up + kClusterAt, static_cast<uint16_t>(target));
        if ((error = StoreEntry(slot.firstCluster, dots.record, up)) != kOk) return error;
        break;
      }
    }
  }
  if ((error = Find(to, moved)) != kOk) return error;
  // An open file follows its entry to the new place.
  if (const auto it = open_.find(slot.recordOffset); it != open_.end()) {
    if (auto open = it->second.lock()) {
      open->slot.directory = moved.directory;
      open->slot.record = moved.record;
      open->slot.recordOffset = moved.recordOffset;
      open->slot.entry.name = moved.entry.name;
      // The old key goes first: after a rename within one directory both offsets are equal, and
      // erasing last would drop the entry just put in. Files open inside a moved directory need no
      // change, since their records stay in the same clusters.
      open_.erase(it);
      open_[moved.recordOffset] = open;
    }
  }
  return kOk;
}

}  // namespace dos
