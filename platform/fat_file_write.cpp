// File data on an image: reading along a chain, writing and growing, cutting.
#include <algorithm>
#include <cstring>

#include "platform/fat_records.h"
#include "platform/fat_volume.h"

namespace dos {

using namespace fat;

namespace {
// Reads, writes and cuts file data through an OpenEntry, which holds the cluster chain, the
// directory slot and, for a held file, last bytes still waiting in `pending`. WriteFile allocates
// clusters, places the data, links the chain and updates the entry last; TruncateFile cuts the
// entry first and frees clusters afterwards. In both orders a crash leaves lost clusters rather
// than an entry that claims too much. WriteData turns positions in the chain into image offsets. A
// file with a chain error is read as far as its chain goes, but neither written nor cut.
uint32_t ClustersFor(uint64_t bytes, uint32_t clusterBytes) {
  return static_cast<uint32_t>((bytes + clusterBytes - 1) / clusterBytes);
}
}  // namespace

// Bytes [from, from + length) of a chain; `data` null writes zeros. Runs of
// adjacent clusters go out as one write.
uint16_t FatVolume::WriteData(const std::vector<uint32_t>& clusters, uint64_t from, const uint8_t* data,
                              uint64_t length) {
  const uint32_t clusterBytes = geometry_.ClusterBytes();
  std::vector<uint8_t> zeros;
  while (length > 0) {
    const auto index = static_cast<std::size_t>(from / clusterBytes);
    const auto offset = static_cast<uint32_t>(from % clusterBytes);
    // With 1024-byte clusters 5, 6, 7, 9 and a start at byte 100, the run is 3 clusters and holds
    // up to 3072 - 100 = 2972 bytes. The caller must supply enough clusters for the whole range,
    // as the index is not checked.
    std::size_t run = 1;
    while (index + run < clusters.size() && clusters[index + run] == clusters[index] + run) ++run;
    const uint64_t count = std::min<uint64_t>(length, uint64_t{run} * clusterBytes - offset);
    const uint64_t at = geometry_.ClusterOffset(clusters[index]) + offset;
    const uint8_t* bytes = data;
    // At most 1 MiB goes out per turn, which also bounds the buffer of zeros. The next turn works
    // out its run anew from the advanced position.
    std::size_t piece = static_cast<std::size_t>(std::min<uint64_t>(count, 1 << 20));
    if (bytes == nullptr) {
      zeros.assign(piece, 0);
      bytes = zeros.data();
    }
    if (const uint16_t error = WriteImage(at, bytes, piece)) return error;
    from += piece;
    length -= piece;
    if (data != nullptr) data += piece;
  }
  return kOk;
}

uint16_t FatVolume::ReadFile(const OpenEntry& file, uint32_t position, void* buffer, uint32_t length,
                             uint32_t& transferred) {
  transferred = 0;
  const uint32_t clusterBytes = geometry_.ClusterBytes();
  // Reading stops at the file's end: size 1000, position 900 and length 200 give 100 bytes. A
  // position at or behind the end gives none and no error. The sum is 64 bits wide so that it
  // cannot wrap.
  const uint64_t end = std::min<uint64_t>(file.slot.entry.size, uint64_t{position} + length);
  auto* out = static_cast<char*>(buffer);
  for (uint64_t at = position; at < end;) {
    // A held file's last bytes may still be in memory; they reach its end.
    if (!file.pending.empty() && at >= file.pendingFrom) {
      std::memcpy(out + transferred, file.pending.data() + (at - file.pendingFrom), end - at);
      transferred += static_cast<uint32_t>(end - at);
      break;
    }
    const uint64_t index = at / clusterBytes;
    // The chain is shorter than the size says. `transferred` already counts the bytes that could
    // be read before the gap.
    if (index >= file.clusters.size()) return file.chainError;
    const auto offset = static_cast<uint32_t>(at % clusterBytes);
    uint64_t stop = end;
    // Bytes from pendingFrom on are not on the image yet, so the cluster read ends there and the
    // next turn takes them from memory.
    if (!file.pending.empty()) stop = std::min<uint64_t>(stop, file.pendingFrom);
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(clusterBytes - offset, stop - at));
    if (const uint16_t error = ReadCluster(file.clusters[index], offset, out + transferred, count)) return error;
    transferred += count;
    at += count;
  }
  return kOk;
}

uint16_t FatVolume::WriteFile(OpenEntry& file, uint32_t position, const void* buffer, uint32_t length,
                              uint16_t time, uint16_t date, uint32_t& transferred) {
  transferred = 0;
  if (file.chainError != kOk) return file.chainError;
  const bool keep = buffer != nullptr && KeepsInMemory(file, position, length);
  if (!keep) {
    // Waiting bytes go out before a write that bypasses memory, so that older data cannot later
    // overwrite newer.
    if (const uint16_t error = WritePending(file)) return error;
  }
  const uint32_t clusterBytes = geometry_.ClusterBytes();
  const uint32_t size = file.slot.entry.size;
  const uint64_t end = uint64_t{position} + length;
  // With 1024-byte clusters and size 1500, writing 1000 bytes at 2500 ends at 3500 and needs 4
  // clusters, 2 more than there are. Taking the larger of end and size keeps an overwrite in the
  // middle from counting too few.
  const uint64_t needed = ClustersFor(std::max<uint64_t>(end, size), clusterBytes);
  std::vector<uint32_t> added;
  if (needed > file.clusters.size()) added = Allocate(static_cast<uint32_t>(needed - file.clusters.size()));
  // Works on a copy, so the open file keeps its old chain if something below fails.
  std::vector<uint32_t> clusters = file.clusters;
  clusters.insert(clusters.end(), added.begin(), added.end());
  // A full volume takes what fits, as DOS writes a full diskette short.
  const uint64_t fits = std::min<uint64_t>(end, uint64_t{static_cast<uint32_t>(clusters.size())} * clusterBytes);
  // No room for even one byte: the caller sees success with nothing transferred, and clusters just
  // obtained are given back.
  if (fits <= position && length > 0) {
    Release(added);
    return kOk;
  }
  uint16_t error = kOk;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  if (keep) {
    if (file.pending.empty()) file.pendingFrom = position;
    // Bytes are appended, so the position must directly continue what is already waiting;
    // KeepsInMemory has to accept only such writes.
    file.pending.insert(file.pending.end(), bytes, bytes + (fits - position));
  } else {
    // The gap between the old end and the position is filled with zeros, 1000 bytes for size 1500
    // and position 2500. Otherwise old contents of the clusters would show up in the file.
    if (position > size) error = WriteData(clusters, size, nullptr, position - size);
    if (error == kOk) error = WriteData(clusters, position, bytes, fits - position);
  }
  // The old tail is linked to the new clusters only after the data is in place. A file that had
  // none gets its start through firstCluster below.
  if (error == kOk && !added.empty() && !file.clusters.empty())
    SetFat(file.clusters.back(), static_cast<uint16_t>(added.front()));
  // A held file's links go out when it is put in place.
  if (error == kOk && !IsHeld(file.slot.recordOffset)) error = FlushFat();
  if (error != kOk) {
    // After a failed image write the FAT in memory can no longer be relied on, so the clusters are
    // left alone.
    if (!writeFailed_) Release(added);
    return error;
  }
  file.clusters = std::move(clusters);
  file.slot.firstCluster = file.clusters.empty() ? 0 : file.clusters.front();
  // An overwrite inside the file keeps the size; only bytes that found room make it larger.
  file.slot.entry.size = static_cast<uint32_t>(std::max<uint64_t>(size, fits));
  file.slot.entry.time = time;
  file.slot.entry.date = date;
  file.slot.entry.attributes |= kArchive;
  if ((error = UpdateEntry(file.slot)) != kOk) return error;
  transferred = static_cast<uint32_t>(fits - position);
  return kOk;
}

uint16_t FatVolume::TruncateFile(OpenEntry& file, uint32_t size, uint16_t time, uint16_t date) {
  if (file.chainError != kOk) return file.chainError;
  // The cut below works on the clusters and the size, so bytes waiting in memory have to reach the
  // image first.
  if (const uint16_t error = WritePending(file)) return error;
  if (size > file.slot.entry.size) {
    // Cutting behind the end makes the file longer, as DOS does.
    uint32_t written = 0;
    const uint32_t grow = size - file.slot.entry.size;
    if (const uint16_t error = WriteFile(file, file.slot.entry.size, nullptr, grow, time, date, written)) return error;
    // If the volume fills up on the way, the call reports a write fault, but the file keeps the
    // length it has gained.
    return written == grow ? uint16_t{kOk} : uint16_t{kWriteFault};
  }
  // Cutting 1500 bytes to 1000 with 1024-byte clusters keeps 1 cluster and frees 1. Cutting to 0
  // keeps none, and firstCluster becomes 0.
  const uint32_t keep = ClustersFor(size, geometry_.ClusterBytes());
  std::vector<uint32_t> freed(file.clusters.begin() + std::min<std::size_t>(keep, file.clusters.size()),
                              file.clusters.end());
  file.clusters.resize(std::min<std::size_t>(keep, file.clusters.size()));
  file.slot.firstCluster = file.clusters.empty() ? 0 : file.clusters.front();
  file.slot.entry.size = size;
  file.slot.entry.time = time;
  file.slot.entry.date = date;
  file.slot.entry.attributes |= kArchive;
  // The entry first: a crash after it leaves the cut-off clusters lost.
  if (const uint16_t error = UpdateEntry(file.slot)) return error;
  if (freed.empty()) return kOk;
  // The last cluster kept still points to the first one freed, so it becomes the new end of the
  // chain. An emptied file has no such cluster.
  if (!file.clusters.empty()) SetFat(file.clusters.back(), kEndMark);
  Release(freed);
  return FlushFat();
}

// The stamp is set in the shared entry as well as in the record, so a later UpdateEntry does not
// bring the old one back. The archive bit is not touched.
uint16_t FatVolume::SetFileTime(OpenEntry& file, uint16_t time, uint16_t date) {
  file.slot.entry.time = time;
  file.slot.entry.date = date;
  return UpdateEntry(file.slot);
}

}  // namespace dos
