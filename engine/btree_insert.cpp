/*
 * Adds one entry to an index's B-tree. InsertKey has SearchPath record the path to the entry's
 * place, then puts the item into the page at its end; a full page below the root first tries to
 * share with one neighbour, and splits if that is full too. A split hands its median to the page
 * above, where the same steps repeat until a page absorbs the item or the root itself splits and
 * gets a new root above it.
 */
#include "engine/btree.h"
#include "engine/btree_internal.h"
#include "engine/item_sequence.h"
#include "engine/page_cache.h"
#include "engine/status.h"

namespace karto {
namespace {

// kHandUp has two meanings: from Redistribute, that the neighbour is full and nothing was changed,
// so the page must split; from Place, that it has split and the median now has to go one level up.
enum class Placed { kDone, kHandUp, kFailed };

// After a split the old root becomes the child left of the item, whose own child pointer leads to
// the page split off. For the first entry of an empty index oldRoot is 0, which makes the new root
// a leaf.
bool PutIntoNewRoot(RecordFile* file, int index, const RawItem& item, int32_t oldRoot) {
  int32_t pageNumber = 0;
  PageBuffer* root = NewPage(file, index, pageNumber);
  if (root == nullptr) return false;
  PageView view = root->view();
  view.setCount(1);
  view.setChild(0, oldRoot);
  std::memcpy(view.item(1), item.bytes, static_cast<size_t>(view.itemSize()));
  MarkPageDirty(root);
  file->sections[index].rootPage = pageNumber;
  return true;
}

// A full page A takes `item` at `at` by sharing its items with the neighbour N
// through their separator in the parent, when N has room.
Placed Redistribute(RecordFile* file, int index, int level, const RawItem& item, int at) {
  const SectionHeader& s = file->sections[index];
  PageBuffer* parent = GetPage(file, s.path[level - 1].page, index);
  if (parent == nullptr) return Placed::kFailed;
  PageView parentView = parent->view();
  const int position = s.path[level - 1].item;
  if (parentView.count() == 0 || position > parentView.count()) return Fail(kIndexPageDamaged), Placed::kFailed;
  // The right neighbour unless A is the last child; the other one is never tried.
  const bool neighbourIsRight = position < parentView.count();
  const int separator = neighbourIsRight ? position + 1 : position;
  const int32_t aPage = s.path[level].page;
  const int32_t nPage = parentView.child(neighbourIsRight ? position + 1 : position - 1);
  if (nPage == aPage || nPage == s.path[level - 1].page) return Fail(kIndexPageDamaged), Placed::kFailed;
  PageBuffer* neighbour = GetPage(file, nPage, index);
  if (neighbour == nullptr) return Placed::kFailed;
  PageView nView = neighbour->view();
  if (nView.count() >= kMaxItems) return Placed::kHandUp;
  PageBuffer* full = GetPage(file, aPage, index);
  if (full == nullptr) return Placed::kFailed;
  PageView aView = full->view();
  PageView& left = neighbourIsRight ? aView : nView;
  PageView& right = neighbourIsRight ? nView : aView;

  RawItem down = CopyItem(parentView, separator);
  down.setChild(right.child(0));
  ItemSequence sequence(aView.itemSize());
  if (neighbourIsRight) {
    sequence.appendWith(aView, item, at);
    sequence.append(down);
    sequence.appendItems(nView, 1, nView.count());
  } else {
    sequence.appendItems(nView, 1, nView.count());
    sequence.append(down);
    sequence.appendWith(aView, item, at);
  }
  const int total = sequence.size() - 1;  // all items but the separator
  // A's 62 items with the new one, the separator and a neighbour's 40 make 104, so total is 103: A
  // gets 52 and the neighbour 51, whichever side it lies on. A neighbour with 61, the most that
  // gets this far, gives 62 each, so both pages hold their share.
  const int leftCount = neighbourIsRight ? (total + 1) / 2 : total / 2;
  const RawItem up = sequence.dealOut(left, right, neighbourIsRight ? nPage : aPage, leftCount);
  std::memcpy(parentView.item(separator), up.bytes, static_cast<size_t>(parentView.itemSize()));
  MarkPageDirty(parent);
  MarkPageDirty(full);
  MarkPageDirty(neighbour);
  return Placed::kDone;
}

// Puts `item` at place `at` of the page on path level `level`. A page that must
// split leaves its median in `item` to be handed up.
Placed Place(RecordFile* file, int index, int level, RawItem& item, int at) {
  const SectionHeader& s = file->sections[index];
  const int32_t aPage = s.path[level].page;
  PageBuffer* buffer = GetPage(file, aPage, index);
  if (buffer == nullptr) return Placed::kFailed;
  PageView view = buffer->view();
  if (view.count() < kMaxItems) {
    view.openGap(at);
    std::memcpy(view.item(at), item.bytes, static_cast<size_t>(view.itemSize()));
    MarkPageDirty(buffer);
    return Placed::kDone;
  }
  if (level > 0) {
    const Placed shared = Redistribute(file, index, level, item, at);
    if (shared != Placed::kHandUp) return shared;
  }
  int32_t bPage = 0;
  PageBuffer* fresh = NewPage(file, index, bPage);
  if (fresh == nullptr) return Placed::kFailed;
  buffer = GetPage(file, aPage, index);
  if (buffer == nullptr) return Placed::kFailed;
  PageView aView = buffer->view();
  PageView bView = fresh->view();
  ItemSequence sequence(aView.itemSize());
  sequence.appendWith(aView, item, at);
  // The 62 old items and the new one make 63: 31 stay, 31 go to the new page, and the median goes
  // up with the new page as its right child.
  item = sequence.dealOut(aView, bView, bPage, kMinItems);
  MarkPageDirty(buffer);
  MarkPageDirty(fresh);
  return Placed::kHandUp;
}

}  // namespace

void InsertKey(RecordFile* file, int index, int32_t recordNumber, std::string_view keyText) {
  ResetStatus();
  if (!IndexInRange(file, index)) return void(Fail(kBadIndexInsert));
  SectionHeader& s = file->sections[index];
  const StoredKey key = StoredKey::From(keyText);
  if (key.length() > s.keyLength) return void(Fail(kKeyTooLong));
  if (!MarkModified(file)) return;
  s.positionValid = 0;

  RawItem item;
  StoreInt32(item.bytes, recordNumber);
  std::memcpy(item.bytes + 8, key.bytes, static_cast<size_t>(key.length()) + 1);
  if (s.rootPage == 0) {
    if (!PutIntoNewRoot(file, index, item, 0)) return;
  } else {
    bool found = false;
    int32_t searched = recordNumber;
    if (!SearchPath(file, index, searched, key.bytes, found)) return;
    s.positionValid = 0;
    if (found) return void(Fail(kDuplicateKey));
    int level = s.pathDepth - 1;
    int at = s.path[level].item + 1;
    for (;;) {
      const Placed placed = Place(file, index, level, item, at);
      if (placed == Placed::kFailed) return;
      if (placed == Placed::kDone) break;
      if (level == 0) {
        if (!PutIntoNewRoot(file, index, item, s.rootPage)) return;
        break;
      }
      --level;
      // The path holds the position of the child that was descended into, so the median belongs
      // right after it. If child 3 has split, the median becomes item 4: child 3 stays to its left
      // and the new page lies to its right.
      at = s.path[level].item + 1;
    }
  }
  ++s.entryCount;
  s.headerDirty = 1;
}

}  // namespace karto
