/*
 * Checks a page image against its own count, its index's limits and the key order, stopping at the
 * first defect, before the cache files the page.
 */
#include "engine/page_check.h"

#include "engine/page_layout.h"

namespace karto {

const char* PageDefect(const uint8_t* bytes, int keyLength, int32_t slotsUsed, bool duplicates,
                       int32_t recordSlots) {
  PageView page(const_cast<uint8_t*>(bytes), keyLength);
  const int count = page.count();
  // Bounds every later read: 62 items of key length 30 end at 6 + 62 * 39 = 2424, the page size.
  if (count < 1 || count > kMaxItems) return "item count outside 1..62";
  const bool leaf = page.child(0) == 0;
  for (int i = 0; i <= count; ++i) {
    const int32_t child = page.child(i);
    if (leaf ? child != 0 : (child < 1 || child > slotsUsed))
      return leaf ? "leaf with a child pointer" : "child pointer outside the index";
    if (i == 0) continue;
    if (page.key(i)[0] > keyLength) return "key longer than the key length";
    // A flipped bit in a record number or a key would lead to a wrong record.
    if (page.record(i) < 1 || page.record(i) > recordSlots) return "record number outside the data file";
    // Equal keys pass only with duplicates, and then only with rising record numbers.
    if (i > 1 && CompareEntries(page.key(i - 1), page.record(i - 1), page.key(i), page.record(i), duplicates) >= 0)
      return "items out of order";
  }
  return nullptr;
}

}  // namespace karto
