// A run of items taken out of one or two pages (and the separator between them)
// in key order, to be dealt out again: used by the split, the redistribution
// with a neighbour, the borrowing and the merge.
#pragma once

#include <cstring>

#include "engine/page_layout.h"

namespace karto {

struct RawItem {
  uint8_t bytes[ItemSize(kMaxKeyLength)] = {};
  int32_t child() const { return LoadInt32(bytes + 4); }
  void setChild(int32_t page) { StoreInt32(bytes + 4, page); }
};

class ItemSequence {
 public:
  explicit ItemSequence(int itemSize) : itemSize_(itemSize) {}

  int size() const { return size_; }
  void append(const uint8_t* item) { std::memcpy(items_[size_++].bytes, item, static_cast<size_t>(itemSize_)); }
  void append(const RawItem& item) { append(item.bytes); }
  // Items first..last of a page.
  void appendItems(const PageView& page, int first, int last) {
    for (int i = first; i <= last; ++i) append(page.item(i));
  }
  // All items of a page, and `extra` put in at place `at` among them.
  void appendWith(const PageView& page, const RawItem& extra, int at) {
    appendItems(page, 1, at - 1);
    append(extra);
    appendItems(page, at, page.count());
  }

  // The first `leftCount` items go to `left`, the next one moves up as the new
  // separator (returned, with `rightPage` as its child), the rest go to `right`,
  // whose child0 becomes the old child of the item that moved up.
  RawItem dealOut(PageView& left, PageView& right, int32_t rightPage, int leftCount) const {
    fill(left, 0, leftCount);
    RawItem separator = items_[leftCount];
    fill(right, leftCount + 1, size_ - leftCount - 1);
    right.setChild(0, separator.child());
    separator.setChild(rightPage);
    return separator;
  }
  // Every item into one page (a merge).
  void dealAll(PageView& page) const { fill(page, 0, size_); }

 private:
  void fill(PageView& page, int from, int count) const {
    page.setCount(count);
    for (int i = 0; i < count; ++i)
      std::memcpy(page.item(i + 1), items_[from + i].bytes, static_cast<size_t>(itemSize_));
  }

  int itemSize_;
  int size_ = 0;
  // Two full pages, the separator and the item being inserted.
  RawItem items_[2 * kMaxItems + 2];
};

// An item as a copy of its bytes in a page.
inline RawItem CopyItem(const PageView& page, int i) {
  RawItem item;
  std::memcpy(item.bytes, page.item(i), static_cast<size_t>(page.itemSize()));
  return item;
}

}  // namespace karto
