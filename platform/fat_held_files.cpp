// Held files on an image (FatVolume::CreateHeldFile): the bytes they keep in
// memory, their records while they are held, and putting them in place, one at a
// time or many together.
#include <algorithm>
#include <cstring>

#include "platform/fat_records.h"
#include "platform/fat_volume.h"

namespace dos {

using namespace fat;

namespace {
// The most one write of the data of files put in place together carries.
constexpr std::size_t kDataRunBytes = 1 << 20;
}  // namespace

bool FatVolume::KeepsInMemory(const OpenEntry& file, uint32_t position, uint32_t length) const {
  return IsHeld(file.slot.recordOffset) && file.chainError == kOk && position == file.slot.entry.size &&
         file.pending.size() + length <= kHeldBytes;
}

uint16_t FatVolume::WritePending(OpenEntry& file) {
  if (file.pending.empty()) return kOk;
  if (const uint16_t error = WriteData(file.clusters, file.pendingFrom, file.pending.data(), file.pending.size()))
    return error;
  file.pending.clear();
  return kOk;
}

uint16_t FatVolume::MarkHeldRecordsBefore(uint32_t directoryCluster, uint32_t record) {
  for (auto& [offset, held] : held_) {
    if (held.directory != directoryCluster || held.record >= record || held.onImage != 0x00) continue;
    if (const uint16_t error = WriteImage(offset, &kDeleted, 1)) return error;
    held.onImage = kDeleted;
  }
  return kOk;
}

// The pieces of every file in image order; pieces that meet go out in one write.
// A file's last cluster is filled up behind its end, so that the next file's
// first cluster, when it follows on the image, joins the same write.
uint16_t FatVolume::WriteAllPending(const std::vector<OpenEntry*>& files) {
  struct Piece {
    uint64_t at;
    const uint8_t* bytes;  // null: zeros
    uint32_t length;
  };
  const uint32_t clusterBytes = geometry_.ClusterBytes();
  std::vector<Piece> pieces;
  for (const OpenEntry* file : files) {
    const uint64_t end = uint64_t{file->pendingFrom} + file->pending.size();
    for (uint64_t position = file->pendingFrom; position < end;) {
      const auto offset = static_cast<uint32_t>(position % clusterBytes);
      const auto count = static_cast<uint32_t>(std::min<uint64_t>(clusterBytes - offset, end - position));
      const uint64_t at = geometry_.ClusterOffset(file->clusters[position / clusterBytes]) + offset;
      pieces.push_back({at, file->pending.data() + (position - file->pendingFrom), count});
      position += count;
      if (position == end && (offset + count) < clusterBytes)
        pieces.push_back({at + count, nullptr, clusterBytes - offset - count});
    }
  }
  std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.at < b.at; });
  std::vector<uint8_t> run;
  uint64_t runAt = 0;
  const auto writeRun = [&] {
    const uint16_t error = run.empty() ? uint16_t{kOk} : WriteImage(runAt, run.data(), run.size());
    run.clear();
    return error;
  };
  for (const Piece& piece : pieces) {
    if (!run.empty() && (piece.at != runAt + run.size() || run.size() + piece.length > kDataRunBytes)) {
      if (const uint16_t error = writeRun()) return error;
    }
    if (run.empty()) runAt = piece.at;
    if (piece.bytes != nullptr) run.insert(run.end(), piece.bytes, piece.bytes + piece.length);
    else run.resize(run.size() + piece.length, 0);
  }
  if (const uint16_t error = writeRun()) return error;
  for (OpenEntry* file : files) file->pending.clear();
  return kOk;
}

// Data, FAT, entries: a cut before an entry leaves clusters no file owns. The
// entries go in record order, neighbouring records in one write.
uint16_t FatVolume::PlaceHeld(const std::vector<OpenEntry*>& files) {
  if (const uint16_t error = WriteAllPending(files)) return error;
  if (const uint16_t error = FlushFat()) return error;
  std::vector<OpenEntry*> byRecord = files;
  std::sort(byRecord.begin(), byRecord.end(), [](const OpenEntry* a, const OpenEntry* b) {
    return a->slot.directory != b->slot.directory ? a->slot.directory < b->slot.directory
                                                  : a->slot.record < b->slot.record;
  });
  for (std::size_t first = 0; first < byRecord.size();) {
    const uint32_t cluster = byRecord[first]->slot.directory;
    std::size_t last = first;
    while (last + 1 < byRecord.size() && byRecord[last + 1]->slot.directory == cluster) ++last;
    Directory* directory = nullptr;
    if (const uint16_t error = ReadDirectory(cluster, directory)) return error;
    // A record whose final form differs from what is listed is listed again.
    std::vector<bool> changed(last - first + 1);
    for (std::size_t i = first; i <= last; ++i) {
      uint8_t* record = &directory->records[std::size_t{byRecord[i]->slot.record} * kRecordSize];
      uint8_t before[kRecordSize];
      std::memcpy(before, record, kRecordSize);
      ComposeRecord(*directory, *byRecord[i]);
      changed[i - first] = std::memcmp(before, record, kRecordSize) != 0;
      held_.erase(byRecord[i]->slot.recordOffset);
    }
    // Held files left behind must not hide these behind an end mark.
    if (const uint16_t error = MarkHeldRecordsBefore(cluster, byRecord[last]->slot.record)) return error;
    for (std::size_t from = first; from <= last;) {
      std::size_t to = from;
      while (to < last && byRecord[to + 1]->slot.record == byRecord[to]->slot.record + 1 &&
             byRecord[to + 1]->slot.recordOffset == byRecord[to]->slot.recordOffset + kRecordSize)
        ++to;
      const std::size_t count = to - from + 1;
      const uint8_t* records = &directory->records[std::size_t{byRecord[from]->slot.record} * kRecordSize];
      if (const uint16_t error = WriteImage(byRecord[from]->slot.recordOffset, records, count * kRecordSize))
        return error;
      from = to + 1;
    }
    for (std::size_t i = first; i <= last; ++i)
      if (changed[i - first]) ListRecord(*directory, byRecord[i]->slot.record);
    first = last + 1;
  }
  return kOk;
}

uint16_t FatVolume::PutInPlace(OpenEntry& file) {
  if (!IsHeld(file.slot.recordOffset)) return kOk;
  return PlaceHeld({&file});
}

void FatVolume::Wait(std::shared_ptr<OpenEntry> file) {
  waitingBytes_ += file->pending.size();
  waiting_.push_back(std::move(file));
}

bool FatVolume::IsWaiting(const std::string& path) {
  Slot slot;
  if (waiting_.empty() || Find(path, slot) != kOk) return false;
  return std::any_of(waiting_.begin(), waiting_.end(),
                     [&](const auto& file) { return file->slot.recordOffset == slot.recordOffset; });
}

uint16_t FatVolume::PlaceWaiting() {
  std::vector<OpenEntry*> files;
  for (const auto& file : waiting_) files.push_back(file.get());
  const uint16_t error = PlaceHeld(files);
  waiting_.clear();
  waitingBytes_ = 0;
  return error;
}

uint16_t FatVolume::DropHeld(OpenEntry& file) {
  const auto held = held_.find(file.slot.recordOffset);
  if (held == held_.end()) return kOk;
  Directory* directory = nullptr;
  if (const uint16_t error = ReadDirectory(file.slot.directory, directory)) return error;
  // The record as on the image: the end mark again where nothing stands behind
  // it, else a deleted entry, so that no end mark hides the entries behind it.
  if (held->second.onImage == 0x00 && directory->endMark == file.slot.record + 1) {
    directory->records[std::size_t{file.slot.record} * kRecordSize] = 0x00;
    directory->endMark = file.slot.record;
  } else {
    if (held->second.onImage == 0x00) {
      if (const uint16_t error = WriteImage(file.slot.recordOffset, &kDeleted, 1)) return error;
    }
    directory->MarkDeleted(file.slot.record);
  }
  ListRecord(*directory, file.slot.record);
  held_.erase(held);
  file.pending.clear();
  open_.erase(file.slot.recordOffset);
  Release(file.clusters);
  file.clusters.clear();
  return FlushFat();
}

}  // namespace dos
