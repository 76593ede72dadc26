// The index entries an IndexBuilder holds in memory, kept for a fast sort: each is
// 16 bytes whose first eight are the key's first eight bytes read as one number, so
// that the batch is sorted by a radix sort on those numbers, and only entries whose
// first eight bytes are equal are compared as keys. The bytes of a longer key after
// its eighth are kept beside the entries.
//
// Entry order is EntryBefore's: key bytes, a prefix first, equal keys by record
// number. The radix sort keeps the order of equal numbers, so among equal keys
// added in record-number order (a scan of the data file) there is nothing left to
// sort, only the order to check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/page_layout.h"

namespace karto {

// One entry as it comes out of a batch or a run: the key as the index stores it.
struct BuilderEntry {
  StoredKey key;
  int32_t recordNumber;
};
// Entry order: by key, equal keys by record number.
bool EntryBefore(const BuilderEntry& a, const BuilderEntry& b);
// The first eight bytes of the key (zeros behind a shorter one) as a number: of two
// keys, the one with the smaller number is the smaller; equal numbers decide nothing.
uint64_t KeyHead(const uint8_t* bytes, size_t length);

class EntryBatch {
 public:
  // The memory an entry takes with its room in the sort; a longer key's bytes after
  // its eighth take one more byte than they are long.
  static constexpr size_t kEntryBytes = 32;

  // Room for this many entries and for the sort's second copy of them, taken at
  // once where memory allows (pages never written are not taken from the system);
  // where it does not, the entries grow as they come. Throws nothing.
  void Reserve(size_t entries);
  // Appends one entry; the key is cut to 30 characters. May throw bad_alloc.
  void Add(std::string_view key, int32_t recordNumber);
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // The memory the entries take with the sort's room for them.
  size_t Bytes() const { return items_.size() * kEntryBytes + rests_.size(); }
  // Puts the entries in entry order. May throw bad_alloc only where it would have
  // to make the sort's room now; the entries are then as they were.
  void Sort();
  BuilderEntry At(size_t i) const;
  // Gives the sort's room back; a later Sort takes it again.
  void ReleaseSortRoom();
  // Empties the batch and keeps its room for the next one.
  void Clear();
  // Empties the batch and gives its memory back.
  void Release();

 private:
  struct Item {
    uint64_t head;  // key bytes 1 to 8, the first the highest, zeros behind a shorter key
    int32_t recordNumber;
    // The key length when it is at most 8; else kLongKey with the position of the
    // length and the bytes after the eighth in rests_.
    uint32_t rest;
  };
  static constexpr uint32_t kLongKey = 0x80000000u;
  static_assert(2 * sizeof(Item) == kEntryBytes);

  bool ItemBefore(const Item& a, const Item& b) const;
  void RadixSortByHead();

  std::vector<Item> items_;
  std::unique_ptr<Item[]> scratch_;  // the sort's room, scratchSize_ items
  size_t scratchSize_ = 0;
  std::vector<uint8_t> rests_;
};

}  // namespace karto
