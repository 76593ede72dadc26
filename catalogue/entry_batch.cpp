#include "catalogue/entry_batch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

namespace karto {

namespace {

constexpr size_t kHeadBytes = 8;

}  // namespace

uint64_t KeyHead(const uint8_t* bytes, size_t length) {
  uint64_t head = 0;
  std::memcpy(&head, bytes, std::min(length, kHeadBytes));
  // The first byte the highest.
  if constexpr (std::endian::native == std::endian::little) head = __builtin_bswap64(head);
  return head;
}

bool EntryBefore(const BuilderEntry& a, const BuilderEntry& b) {
  return CompareEntries(a.key.bytes, a.recordNumber, b.key.bytes, b.recordNumber, true) < 0;
}

void EntryBatch::Reserve(size_t entries) {
  try {
    items_.reserve(entries);
    if (scratchSize_ < entries) {
      scratch_.reset();
      scratchSize_ = 0;
      scratch_ = std::make_unique_for_overwrite<Item[]>(entries);
      scratchSize_ = entries;
    }
    // Room for long keys too (diskette names, user fields); short ones need none.
    rests_.reserve(entries * 16);
  } catch (const std::bad_alloc&) {
    // What could not be had is asked for again as the entries come.
  }
}

void EntryBatch::Add(std::string_view key, int32_t recordNumber) {
  const size_t length = std::min(key.size(), static_cast<size_t>(kMaxKeyLength));  // as StoredKey cuts it
  const auto* bytes = reinterpret_cast<const uint8_t*>(key.data());
  Item item{KeyHead(bytes, length), recordNumber, static_cast<uint32_t>(length)};
  if (length > kHeadBytes) {
    item.rest = kLongKey | static_cast<uint32_t>(rests_.size());
    rests_.push_back(static_cast<uint8_t>(length));
    rests_.insert(rests_.end(), bytes + kHeadBytes, bytes + length);
  }
  items_.push_back(item);
}

// Equal heads: the rest of the longer keys, then the length, then the record number.
bool EntryBatch::ItemBefore(const Item& a, const Item& b) const {
  if (a.head != b.head) return a.head < b.head;
  if ((a.rest | b.rest) & kLongKey) {
    const auto lengthAndRest = [this](const Item& item, const uint8_t*& rest) -> int {
      if (!(item.rest & kLongKey)) return static_cast<int>(item.rest);
      const uint8_t* stored = rests_.data() + (item.rest & ~kLongKey);
      rest = stored + 1;
      return stored[0];
    };
    const uint8_t *restA = nullptr, *restB = nullptr;
    const int lengthA = lengthAndRest(a, restA), lengthB = lengthAndRest(b, restB);
    const int common = std::min(lengthA, lengthB) - static_cast<int>(kHeadBytes);
    const int c = common > 0 ? std::memcmp(restA, restB, static_cast<size_t>(common)) : 0;
    if (c != 0) return c < 0;
    if (lengthA != lengthB) return lengthA < lengthB;
  } else if (a.rest != b.rest) {
    return a.rest < b.rest;  // the shorter of two keys alike in their first bytes
  }
  return a.recordNumber < b.recordNumber;
}

// Least significant byte first, one pass per byte in which the heads differ; each
// pass keeps the order of equal bytes, so the whole sort keeps that of equal heads.
void EntryBatch::RadixSortByHead() {
  const size_t n = items_.size();
  std::array<std::array<size_t, 256>, kHeadBytes> counts{};
  for (const Item& item : items_)
    for (size_t byte = 0; byte < kHeadBytes; ++byte) ++counts[byte][(item.head >> (8 * byte)) & 0xFF];
  Item* from = items_.data();
  Item* to = scratch_.get();
  for (size_t byte = 0; byte < kHeadBytes; ++byte) {
    std::array<size_t, 256>& count = counts[byte];
    const unsigned shift = 8 * static_cast<unsigned>(byte);
    if (count[(from[0].head >> shift) & 0xFF] == n) continue;  // the same byte in every head
    size_t at = 0;
    for (size_t& slot : count) at += std::exchange(slot, at);
    for (size_t i = 0; i < n; ++i) to[count[(from[i].head >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != items_.data()) std::copy(from, from + n, items_.data());
}

void EntryBatch::Sort() {
  if (items_.size() < 2) return;
  if (scratchSize_ < items_.size()) {
    scratch_.reset();
    scratchSize_ = 0;
    scratch_ = std::make_unique_for_overwrite<Item[]>(items_.size());
    scratchSize_ = items_.size();
  }
  RadixSortByHead();
  // Entries with equal heads stand together now; only they can still be out of order.
  const auto before = [this](const Item& a, const Item& b) { return ItemBefore(a, b); };
  for (auto first = items_.begin(); first != items_.end();) {
    auto last = first + 1;
    while (last != items_.end() && last->head == first->head) ++last;
    if (last - first > 1 && !std::is_sorted(first, last, before)) std::sort(first, last, before);
    first = last;
  }
}

BuilderEntry EntryBatch::At(size_t i) const {
  const Item& item = items_[i];
  BuilderEntry entry{};
  entry.recordNumber = item.recordNumber;
  const bool longKey = (item.rest & kLongKey) != 0;
  const uint8_t* rest = longKey ? rests_.data() + (item.rest & ~kLongKey) : nullptr;
  const size_t length = longKey ? rest[0] : item.rest;
  entry.key.bytes[0] = static_cast<uint8_t>(length);
  uint64_t head = item.head;
  if constexpr (std::endian::native == std::endian::little) head = __builtin_bswap64(head);
  std::memcpy(entry.key.bytes + 1, &head, std::min(length, kHeadBytes));
  if (longKey) std::memcpy(entry.key.bytes + 1 + kHeadBytes, rest + 1, length - kHeadBytes);
  return entry;
}

void EntryBatch::Clear() {
  items_.clear();
  rests_.clear();
}

void EntryBatch::ReleaseSortRoom() {
  scratch_.reset();
  scratchSize_ = 0;
}

void EntryBatch::Release() {
  std::vector<Item>().swap(items_);
  std::vector<uint8_t>().swap(rests_);
  ReleaseSortRoom();
}

}  // namespace karto
