// The FAT in memory and on the image: cluster allocation, chains, and writing the
// changed bytes into every FAT copy.
#include <algorithm>

#include "platform/fat_records.h"
#include "platform/fat_volume.h"

namespace dos {

using namespace fat;

void FatVolume::SetFat(uint32_t cluster, uint16_t value) {
  if ((fat_[cluster] == 0) != (value == 0)) value == 0 ? ++freeClusters_ : --freeClusters_;
  fat_[cluster] = value;
  std::size_t at = 0;
  if (geometry_.fatBits == 16) {
    at = std::size_t{cluster} * 2;
    PutLe16(&fatBytes_[at], value);
  } else {
    const uint16_t v = value & 0x0FFF;
    at = std::size_t{cluster} * 3 / 2;
    if ((cluster & 1) != 0) {
      fatBytes_[at] = static_cast<uint8_t>((fatBytes_[at] & 0x0F) | (v << 4));
      fatBytes_[at + 1] = static_cast<uint8_t>(v >> 4);
    } else {
      fatBytes_[at] = static_cast<uint8_t>(v);
      fatBytes_[at + 1] = static_cast<uint8_t>((fatBytes_[at + 1] & 0xF0) | (v >> 8));
    }
  }
  const std::size_t fatSize = geometry_.FatCopyBytes();
  for (std::size_t copy = fatSize; copy < fatBytes_.size(); copy += fatSize)
    std::copy_n(&fatBytes_[at], 2, &fatBytes_[copy + at]);
  dirtyFrom_ = std::min(dirtyFrom_, at);
  dirtyTo_ = std::max(dirtyTo_, at + 2);
}

// The copies lie one behind the other, in the image as in memory: one write from
// the first changed byte of the first copy to the last changed byte of the last
// carries them all (with the unchanged bytes between), so that no cut between two
// writes can leave the copies different.
uint16_t FatVolume::FlushFat() {
  if (dirtyFrom_ >= dirtyTo_ || geometry_.fatCount == 0) return kOk;
  const std::size_t span = (geometry_.fatCount - 1) * geometry_.FatCopyBytes() + (dirtyTo_ - dirtyFrom_);
  if (const uint16_t error = WriteImage(geometry_.fatOffset + dirtyFrom_, &fatBytes_[dirtyFrom_], span)) return error;
  dirtyFrom_ = SIZE_MAX;
  dirtyTo_ = 0;
  return kOk;
}

// Follows a chain to its end mark whatever the file size. A free, bad or repeated cluster is an
// error, as is a chain with fewer than `atLeast` clusters.
uint16_t FatVolume::WholeChain(uint32_t firstCluster, uint32_t atLeast, std::vector<uint32_t>& clusters) const {
  clusters.clear();
  if (firstCluster == 0) return atLeast == 0 ? kOk : kReadFault;
  std::vector<bool> seen(fat_.size());
  for (uint32_t cluster = firstCluster;; cluster = fat_[cluster]) {
    if (!IsDataCluster(cluster) || cluster >= kLastLink || seen[cluster]) return kReadFault;
    seen[cluster] = true;
    clusters.push_back(cluster);
    if (fat_[cluster] >= kEndOfChain) break;
  }
  return clusters.size() < atLeast ? kReadFault : kOk;
}

// Searches once around from where the last search ended and links what it finds: free clusters 5,
// 6 and 9 become 5 to 6 to 9 to the end mark. It may return fewer than asked for, so callers check
// the length.
std::vector<uint32_t> FatVolume::Allocate(uint32_t count) {
  std::vector<uint32_t> found;
  const uint32_t first = 2, last = geometry_.clusterCount + 1;
  if (nextFree_ < first || nextFree_ > last) nextFree_ = first;
  for (uint32_t looked = 0, cluster = nextFree_; looked < geometry_.clusterCount && found.size() < count; ++looked) {
    if (fat_[cluster] == 0) found.push_back(cluster);
    cluster = cluster == last ? first : cluster + 1;
  }
  for (std::size_t i = 0; i < found.size(); ++i)
    SetFat(found[i], i + 1 < found.size() ? static_cast<uint16_t>(found[i + 1]) : kEndMark);
  if (!found.empty()) nextFree_ = found.back() == last ? first : found.back() + 1;
  return found;
}

void FatVolume::Release(const std::vector<uint32_t>& clusters) {
  for (const uint32_t cluster : clusters) SetFat(cluster, 0);
}

}  // namespace dos
