// The on-disk layout of index pages and the key order. Pages are kept in memory in
// their packed disk form (items of keyLength + 9 bytes), so reading and writing a
// page needs no conversion.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace karto {

inline constexpr int kMaxItems = 62;
inline constexpr int kMinItems = 31;
inline constexpr int kMaxKeyLength = 30;
inline constexpr int kPageHeaderSize = 6;
inline constexpr int kIndexHeaderSize = 26;

constexpr int32_t PageSize(int keyLength) { return 62 * keyLength + 564; }
constexpr int ItemSize(int keyLength) { return keyLength + 9; }
inline constexpr int32_t kMaxPageSize = PageSize(kMaxKeyLength);

// Key length whose page size this is, or 0 when none has it.
constexpr int KeyLengthOfPageSize(int64_t pageSize) {
  if (pageSize < PageSize(1) || pageSize > kMaxPageSize || (pageSize - 564) % 62 != 0) return 0;
  return static_cast<int>((pageSize - 564) / 62);
}

inline int32_t LoadInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
inline void StoreInt32(uint8_t* p, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline uint16_t LoadUint16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void StoreUint16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// A key as stored: a length byte and up to 30 characters.
struct StoredKey {
  uint8_t bytes[kMaxKeyLength + 1] = {};
  static StoredKey From(std::string_view text) {  // cut to 30 characters
    StoredKey key;
    const size_t length = text.size() < kMaxKeyLength ? text.size() : kMaxKeyLength;
    key.bytes[0] = static_cast<uint8_t>(length);
    std::memcpy(key.bytes + 1, text.data(), length);
    return key;
  }
  int length() const { return bytes[0]; }
  std::string text() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
};

// Eight key characters as one number that orders as the characters do.
inline uint64_t KeyWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// Byte-wise unsigned comparison; a prefix sorts first. Every lookup makes some
// twenty of these and every page read forty more, so the characters are taken
// eight at a time rather than through a call of memcmp; only the characters of
// the shorter key are read.
inline int CompareKeys(const uint8_t* a, const uint8_t* b) {
  const int common = a[0] < b[0] ? a[0] : b[0];
  int i = 1;
  for (; i + 8 <= common + 1; i += 8) {
    const uint64_t x = KeyWord(a + i), y = KeyWord(b + i);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i <= common) {
    if (common >= 8) {  // the last eight characters, the first of them known equal
      const uint64_t x = KeyWord(a + common - 7), y = KeyWord(b + common - 7);
      if (x != y) return x < y ? -1 : 1;
    } else {
      for (; i <= common; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
  }
  return static_cast<int>(a[0]) - static_cast<int>(b[0]);
}

// Entry order of an index: key order, then (with duplicates) record number.
inline int CompareEntries(const uint8_t* keyA, int32_t recordA, const uint8_t* keyB,
                          int32_t recordB, bool duplicates) {
  const int c = CompareKeys(keyA, keyB);
  if (c != 0 || !duplicates) return c;
  return recordA < recordB ? -1 : recordA > recordB ? 1 : 0;
}

// A view of one page image. Items are numbered 1..count; child(0) is child0 and
// child(i) the child of item i.
class PageView {
 public:
  PageView(uint8_t* bytes, int keyLength) : bytes_(bytes), itemSize_(ItemSize(keyLength)) {}

  int count() const { return LoadUint16(bytes_); }
  void setCount(int count) { StoreUint16(bytes_, static_cast<uint16_t>(count)); }
  int32_t child(int i) const { return i == 0 ? LoadInt32(bytes_ + 2) : LoadInt32(item(i) + 4); }
  void setChild(int i, int32_t page) { StoreInt32(i == 0 ? bytes_ + 2 : item(i) + 4, page); }
  int32_t record(int i) const { return LoadInt32(item(i)); }
  const uint8_t* key(int i) const { return item(i) + 8; }
  uint8_t* item(int i) const { return bytes_ + kPageHeaderSize + (i - 1) * itemSize_; }
  int itemSize() const { return itemSize_; }
  int usedBytes() const { return kPageHeaderSize + count() * itemSize_; }

  // Moves items i..count one place up (making room at i) or down (closing i).
  void openGap(int i) {
    std::memmove(item(i + 1), item(i), static_cast<size_t>((count() - i + 1) * itemSize_));
    setCount(count() + 1);
  }
  void closeGap(int i) {
    std::memmove(item(i), item(i + 1), static_cast<size_t>((count() - i) * itemSize_));
    setCount(count() - 1);
  }

 private:
  uint8_t* bytes_;
  int itemSize_;
};

}  // namespace karto
