/*
 * Removes one entry from an index's tree, or empties the index. A deletion records the path from
 * the root to the entry, takes the entry out of its leaf or replaces it by its predecessor from a
 * leaf, and then walks the same path back up to repair pages left with too few items. The path in
 * the section header is what these steps share, so its entries must name the child that was
 * followed at each level.
 */
#include "engine/btree.h"
#include "engine/btree_internal.h"
#include "engine/item_sequence.h"
#include "engine/page_cache.h"
#include "engine/status.h"

namespace karto {
namespace {

// kBorrowed leaves the parent's item count as it was, so the repair is over; kMerged takes an item
// from the parent, which may then be short itself.
enum class Repaired { kBorrowed, kMerged, kFailed };

// Child `position` of `parent` has fewer than 31 items. It takes half of a
// neighbour's surplus, or is merged with a neighbour of 31 into one page.
Repaired RepairUnderflow(RecordFile* file, int index, int32_t parentPage, int position) {
  PageBuffer* parent = GetPage(file, parentPage, index);
  if (parent == nullptr) return Repaired::kFailed;
  PageView parentView = parent->view();
  // A parent without items has one child and no neighbour to offer: position 0 would ask for
  // child(-1) below.
  if (parentView.count() == 0 || position > parentView.count()) return Fail(kIndexPageDamaged), Repaired::kFailed;
  const int32_t childPage = parentView.child(position);
  // The right neighbour unless the child is the last one.
  const bool neighbourIsRight = position < parentView.count();
  // child(i) lies to the right of item i and child(0) before item 1, so the item between two
  // adjacent children has the number of the right one.
  const int separator = neighbourIsRight ? position + 1 : position;
  const int32_t neighbourPage = parentView.child(neighbourIsRight ? position + 1 : position - 1);
  if (neighbourPage == childPage || neighbourPage == parentPage || childPage == parentPage)
    return Fail(kIndexPageDamaged), Repaired::kFailed;
  PageBuffer* child = GetPage(file, childPage, index);
  PageBuffer* neighbour = child == nullptr ? nullptr : GetPage(file, neighbourPage, index);
  if (neighbour == nullptr) return Repaired::kFailed;
  child = GetPage(file, childPage, index);
  PageView childView = child->view();
  PageView neighbourView = neighbour->view();
  PageView& left = neighbourIsRight ? childView : neighbourView;
  PageView& right = neighbourIsRight ? neighbourView : childView;
  const int32_t rightPage = neighbourIsRight ? neighbourPage : childPage;
  const int have = childView.count();
  const int n = neighbourView.count();

  // The separator comes down between the items of both pages, so the subtree it must carry is the
  // one before the right page's first item.
  RawItem down = CopyItem(parentView, separator);
  down.setChild(right.child(0));
  ItemSequence sequence(childView.itemSize());
  sequence.appendItems(left, 1, left.count());
  sequence.append(down);
  sequence.appendItems(right, 1, right.count());
  MarkPageDirty(parent);
  MarkPageDirty(child);
  MarkPageDirty(neighbour);

  if (n > kMinItems) {
    // The have + 1 + n items are shared evenly, one of them going up as the new separator. With
    // have = 30 and n = 40, k is 5 and both pages end with 35. As n is at least 32 here and have
    // at most 30, k is at least 1.
    const int k = (n - have) / 2;
    const RawItem up = sequence.dealOut(left, right, rightPage, neighbourIsRight ? have + k : n - k);
    std::memcpy(parentView.item(separator), up.bytes, static_cast<size_t>(parentView.itemSize()));
    return Repaired::kBorrowed;
  }
  // The left page takes everything and the right one is freed, whichever of them was short. The
  // link to the right page leaves the parent together with the separator.
  sequence.dealAll(left);
  parentView.closeGap(separator);
  const bool released = FreePage(neighbourIsRight ? neighbour : child);
  return released ? Repaired::kMerged : Repaired::kFailed;
}

// Replaces the entry at the found inner item by its in-order predecessor, the last
// item of the rightmost leaf below its left child; the path then ends at that leaf.
bool TakePredecessor(RecordFile* file, int index, int foundLevel) {
  SectionHeader& s = file->sections[index];
  PathEntry& found = s.path[foundLevel];
  const int item = found.item;
  // The descent goes through child(item - 1), and RepairUnderflow later takes this number as the
  // position of the child.
  found.item = static_cast<uint8_t>(item - 1);
  PageBuffer* buffer = GetPage(file, found.page, index);
  if (buffer == nullptr) return false;
  int32_t subtree = buffer->view().child(item - 1);
  while (subtree != 0) {
    buffer = GetPage(file, subtree, index);
    if (buffer == nullptr) return false;
    const int count = buffer->view().count();
    if (!PushPath(s, subtree, static_cast<uint8_t>(count))) return false;
    subtree = buffer->view().child(count);
  }
  PageBuffer* leaf = GetPage(file, s.path[s.pathDepth - 1].page, index);
  if (leaf == nullptr) return false;
  PageView leafView = leaf->view();
  if (leafView.count() == 0) return Fail(kIndexPageDamaged);
  RawItem predecessor = CopyItem(leafView, leafView.count());
  leafView.setCount(leafView.count() - 1);
  MarkPageDirty(leaf);
  PageBuffer* inner = GetPage(file, s.path[foundLevel].page, index);
  if (inner == nullptr) return false;
  PageView innerView = inner->view();
  // The predecessor comes from a leaf and must take over the right subtree of the item it
  // replaces.
  predecessor.setChild(innerView.child(item));
  std::memcpy(innerView.item(item), predecessor.bytes, static_cast<size_t>(innerView.itemSize()));
  MarkPageDirty(inner);
  return true;
}

}  // namespace

void DeleteKey(RecordFile* file, int index, int32_t recordNumber, std::string_view keyText) {
  const StoredKey key = StoredKey::From(keyText);
  ResetStatus();
  if (!IndexInRange(file, index)) return void(Fail(kBadIndexDelete));
  if (!MarkModified(file)) return;
  SectionHeader& s = file->sections[index];
  s.positionValid = 0;

  bool found = false;
  int32_t searched = recordNumber;
  const bool searchedOk = SearchPath(file, index, searched, key.bytes, found, PageAccess::kScattered);
  s.positionValid = 0;
  if (!searchedOk) return;
  if (!found) return void(Fail(kDeleteKeyNotFound));

  const int foundLevel = s.pathDepth - 1;
  PageBuffer* page = GetPage(file, s.path[foundLevel].page, index);
  if (page == nullptr) return;
  if (page->view().child(0) == 0) {
    page->view().closeGap(s.path[foundLevel].item);
    MarkPageDirty(page);
  } else if (!TakePredecessor(file, index, foundLevel)) {
    return;
  }

  // Works from the leaf upwards and stops short of level 0: the root may hold fewer items than the
  // minimum.
  for (int level = s.pathDepth - 1; level > 0; --level) {
    PageBuffer* buffer = GetPage(file, s.path[level].page, index);
    if (buffer == nullptr) return;
    if (buffer->view().count() >= kMinItems) break;
    const Repaired repaired = RepairUnderflow(file, index, s.path[level - 1].page, s.path[level - 1].item);
    if (repaired == Repaired::kFailed) return;
    if (repaired == Repaired::kBorrowed) break;
  }

  PageBuffer* root = GetPage(file, s.rootPage, index);
  if (root == nullptr) return;
  if (root->view().count() == 0) {
    // Merging the root's last two children leaves it empty, with the merged page as child(0). A
    // root leaf that lost its last item has 0 there, which stands for an empty tree.
    const int32_t newRoot = root->view().child(0);
    if (!FreePage(root)) return;
    s.rootPage = newRoot;
  }
  --s.entryCount;
  s.headerDirty = 1;
}

// The pages stay in the file and are overwritten as the index grows again.
void ClearIndex(RecordFile* file, int index) {
  ResetStatus();
  if (!IndexInRange(file, index)) return void(Fail(kBadIndexDelete));
  if (!MarkModified(file)) return;
  DropIndexPages(file, index);
  SectionHeader& s = file->sections[index];
  s.entryCount = 0;
  // With slotsUsed at 0, LoadIndexHeader accepts no free head but -1 and no root but 0.
  s.freeHead = -1;
  s.freeCount = 0;
  s.slotsUsed = 0;
  s.rootPage = 0;
  s.pathDepth = 0;
  s.positionValid = 0;
  s.headerDirty = 1;
}

}  // namespace karto
