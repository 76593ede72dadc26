// Building an emptied index from entries in entry order, pages left to right.
//
// Every page but the last of its level is filled to 62 items; the item after a
// full page is held back until the next item comes, then goes up as the
// separator to the level above, with the page the next item starts as its child.
// So no page is ever without items, and a page the cache writes back and reads
// again is always a sound one. At the end a held item splits the full page before
// it with it, and the last page of a level that holds fewer than 31 items shares
// the items of its full left neighbour through their separator, top level first:
// every page but the root then holds 31 to 62 items.
#include <optional>
#include <vector>

#include "engine/btree.h"
#include "engine/btree_internal.h"
#include "engine/item_sequence.h"
#include "engine/page_cache.h"
#include "engine/status.h"

namespace karto {
namespace {

class Builder {
 public:
  Builder(RecordFile* file, int index) : file_(file), index_(index) {}

  // Puts the item (with `child` as the page right of it) at the end of `level`.
  bool Add(size_t level, RawItem item, int32_t child) {
    item.setChild(child);
    if (level == levels_.size()) return StartLevel(item);
    Level& here = levels_[level];
    if (here.held) {
      // The held item separates the full page from the one this item starts.
      const RawItem separator = *here.held;
      here.held.reset();
      int32_t page = 0;
      PageBuffer* next = NewPage(file_, index_, page);
      if (next == nullptr) return false;
      PageView view = next->view();
      view.setChild(0, separator.child());
      Append(view, item);
      MarkPageDirty(next);
      return Push(level, separator, page);
    }
    PageBuffer* buffer = GetPage(file_, here.page, index_);
    if (buffer == nullptr) return false;
    PageView view = buffer->view();
    if (view.count() == kMaxItems) {
      here.held = item;
      return true;
    }
    Append(view, item);
    MarkPageDirty(buffer);
    return true;
  }

  bool Finish() {
    for (size_t level = 0; level < levels_.size(); ++level)
      if (levels_[level].held && !SplitWithHeld(level)) return false;
    for (size_t level = levels_.size(); level-- > 1;)
      if (!Balance(levels_[level - 1].page, levels_[level].page)) return false;
    file_->sections[index_].rootPage = levels_.empty() ? 0 : levels_.back().page;
    return true;
  }

 private:
  struct Level {
    int32_t page;  // the last page of the level
    std::optional<RawItem> held;  // the item after the full last page
  };

  static void Append(PageView& view, const RawItem& item) {
    std::memcpy(view.item(view.count() + 1), item.bytes, static_cast<size_t>(view.itemSize()));
    view.setCount(view.count() + 1);
  }

  // A new top level whose page holds the item; the page on top so far is its
  // left child.
  bool StartLevel(const RawItem& item) {
    int32_t page = 0;
    PageBuffer* top = NewPage(file_, index_, page);
    if (top == nullptr) return false;
    PageView view = top->view();
    view.setChild(0, levels_.empty() ? 0 : levels_.back().page);
    Append(view, item);
    MarkPageDirty(top);
    levels_.push_back({page, std::nullopt});
    return true;
  }

  // `page` now follows the last page of `level`; the separator goes up.
  bool Push(size_t level, RawItem separator, int32_t page) {
    separator.setChild(page);
    const int32_t before = levels_[level].page;
    levels_[level].page = page;
    if (level + 1 == levels_.size()) {
      // The first separator of a new top level: its left child is `before`.
      int32_t top = 0;
      PageBuffer* buffer = NewPage(file_, index_, top);
      if (buffer == nullptr) return false;
      PageView view = buffer->view();
      view.setChild(0, before);
      Append(view, separator);
      MarkPageDirty(buffer);
      levels_.push_back({top, std::nullopt});
      return true;
    }
    return Add(level + 1, separator, page);
  }

  // The stream ended with an item held after a full page: the page and the item
  // are dealt out over the page and a new one, 31 items each.
  bool SplitWithHeld(size_t level) {
    const RawItem extra = *levels_[level].held;
    levels_[level].held.reset();
    int32_t page = 0;
    PageBuffer* fresh = NewPage(file_, index_, page);
    PageBuffer* full = fresh == nullptr ? nullptr : GetPage(file_, levels_[level].page, index_);
    if (full == nullptr) return false;
    PageView fullView = full->view();
    PageView freshView = fresh->view();
    ItemSequence sequence(fullView.itemSize());
    sequence.appendItems(fullView, 1, fullView.count());
    sequence.append(extra);
    const RawItem separator = sequence.dealOut(fullView, freshView, page, kMinItems);
    MarkPageDirty(full);
    MarkPageDirty(fresh);
    return Push(level, separator, page);
  }

  // A last page with fewer than 31 items takes items from its full left neighbour
  // through their separator, the parent's last item.
  bool Balance(int32_t rightPage, int32_t parentPage) {
    PageBuffer* right = GetPage(file_, rightPage, index_);
    if (right == nullptr) return false;
    if (right->view().count() >= kMinItems) return true;
    PageBuffer* parent = GetPage(file_, parentPage, index_);
    if (parent == nullptr) return false;
    PageView parentView = parent->view();
    const int separator = parentView.count();
    const int32_t leftPage = parentView.child(separator - 1);
    PageBuffer* left = GetPage(file_, leftPage, index_);
    right = left == nullptr ? nullptr : GetPage(file_, rightPage, index_);
    if (right == nullptr) return false;
    PageView leftView = left->view();
    PageView rightView = right->view();
    ItemSequence sequence(leftView.itemSize());
    sequence.appendItems(leftView, 1, leftView.count());
    RawItem down = CopyItem(parentView, separator);
    down.setChild(rightView.child(0));
    sequence.append(down);
    sequence.appendItems(rightView, 1, rightView.count());
    const RawItem up = sequence.dealOut(leftView, rightView, rightPage, (sequence.size() - 1) / 2);
    std::memcpy(parentView.item(separator), up.bytes, static_cast<size_t>(parentView.itemSize()));
    MarkPageDirty(parent);
    MarkPageDirty(left);
    MarkPageDirty(right);
    return true;
  }

  RecordFile* file_;
  int index_;
  std::vector<Level> levels_;  // leaves first
};

}  // namespace

void BuildIndex(RecordFile* file, int index, const NextIndexEntry& next) {
  ResetStatus();
  if (!IndexInRange(file, index) || file->sections[index].entryCount != 0 ||
      file->sections[index].rootPage != 0)
    return void(Fail(kBadIndexInsert));
  if (!MarkModified(file)) return;
  SectionHeader& s = file->sections[index];
  s.positionValid = 0;
  Builder builder(file, index);
  RawItem previous;
  int32_t count = 0, recordNumber = 0;
  std::string_view text;
  bool ok = true;
  uint16_t code = 0;
  while (ok && next(recordNumber, text)) {
    const StoredKey key = StoredKey::From(text);
    if (key.length() > s.keyLength) {
      code = kKeyTooLong;
      break;
    }
    RawItem item;
    StoreInt32(item.bytes, recordNumber);
    std::memcpy(item.bytes + 8, key.bytes, static_cast<size_t>(key.length()) + 1);
    if (count > 0 && CompareEntries(item.bytes + 8, recordNumber, previous.bytes + 8, LoadInt32(previous.bytes),
                                    s.allowDuplicates != 0) <= 0) {
      code = kDuplicateKey;  // out of order, or a key the index holds once
      break;
    }
    ok = builder.Add(0, item, 0);
    previous = item;
    ++count;
  }
  if (code == 0 && ok) ok = builder.Finish();
  if (code == 0 && ok) {
    s.entryCount = count;
    s.headerDirty = 1;
    return;
  }
  // Half a tree is no index: leave it empty, and report what went wrong first.
  if (code == 0) code = dbError;
  ClearIndex(file, index);
  Fail(code);
}

}  // namespace karto
