/*
 * Vets a raw page image by its item count, child pointers and key lengths, stopping at the first
 * defect.
 */
#include "engine/page_check.h"

#include "engine/page_layout.h"

namespace karto {

const char* PageDefect(const uint8_t* bytes, int keyLength, int32_t slotsUsed) {
  PageView page(const_cast<uint8_t*>(bytes), keyLength);
  const int count = page.count();
  // Must precede the loop: 62 items fill the page exactly, 6 + 62 * (keyLength + 9) bytes.
  if (count < 1 || count > kMaxItems) return "item count outside 1..62";
  // Child 0 decides for all: either every child is 0 or none is.
  const bool leaf = page.child(0) == 0;
  for (int i = 0; i <= count; ++i) {
    const int32_t child = page.child(i);
    if (leaf ? child != 0 : (child < 1 || child > slotsUsed))
      return leaf ? "leaf with a child pointer" : "child pointer outside the index";
    if (i > 0 && page.key(i)[0] > keyLength) return "key longer than the key length";
  }
  return nullptr;
}

}  // namespace karto
