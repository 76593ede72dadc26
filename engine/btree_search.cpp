/*
 * Looks entries up by key in an index's tree. SearchPath walks down from the root and records the
 * pages passed in the section header; Descend turns that path into a current position, from which
 * the two find functions step forward when the exact entry is missing. KeyEntryExists does its own
 * walk and so leaves path and position alone. Where duplicates are allowed, the record number
 * orders entries of the same key.
 */
#include "engine/btree.h"
#include "engine/btree_internal.h"
#include "engine/page_cache.h"
#include "engine/status.h"

namespace karto {

bool PushPath(SectionHeader& s, int32_t page, uint8_t item) {
  if (s.pathDepth >= kMaxPathDepth) return Fail(kIndexPageDamaged);
  for (int d = 0; d < s.pathDepth; ++d)
    if (s.path[d].page == page) return Fail(kIndexPageDamaged);
  s.path[s.pathDepth++] = PathEntry{page, item};
  return true;
}

bool SearchPath(RecordFile* file, int index, int32_t& recordNumber, const uint8_t* key, bool& found,
                PageAccess access) {
  SectionHeader& s = file->sections[index];
  const bool duplicates = s.allowDuplicates != 0;
  s.positionValid = 0;
  s.pathDepth = 0;
  found = false;
  int32_t page = s.rootPage;
  while (page != 0 && !found) {
    // Item 0 is a placeholder until the page has been searched.
    if (!PushPath(s, page, 0)) return false;
    PageBuffer* buffer = GetPage(file, page, index, access);
    if (buffer == nullptr) return false;
    PageView view(buffer->page.get(), s.keyLength);
    // The search's steps each wait for the one before; asking for all of the
    // page's memory at once waits for it once.
    for (int at = 0; at < s.slotSize; at += 64) __builtin_prefetch(buffer->page.get() + at);
    // Only a root whose release failed can be empty.
    if (view.count() == 0) return Fail(kIndexPageDamaged);
    int left = 1, right = view.count(), middle = 0;
    do {
      middle = (left + right) / 2;
      const int c = CompareEntries(key, recordNumber, view.key(middle), view.record(middle), duplicates);
      if (c <= 0) right = middle - 1;
      if (c >= 0) left = middle + 1;
    } while (right >= left);
    // An equal entry moves both bounds and leaves them 2 apart. A miss leaves them 1 apart, with
    // right the number of smaller items and so the child to follow. With 5 items and an entry
    // between items 2 and 3, middle is 3, 1, 2 and the loop ends with left 3, right 2; a match at
    // item 3 ends with left 4, right 2.
    if (left - right > 1) {
      found = true;
      recordNumber = view.record(middle);
      right = middle;
    } else {
      page = view.child(right);
    }
    s.path[s.pathDepth - 1].item = static_cast<uint8_t>(right);
  }
  return true;
}

bool Descend(RecordFile* file, int index, int32_t& recordNumber, const StoredKey& key) {
  ResetStatus();
  SectionHeader& s = file->sections[index];
  bool found = false;
  if (!SearchPath(file, index, recordNumber, key.bytes, found, PageAccess::kScattered)) return false;
  // At item 0 nothing in the page is smaller, so the largest smaller entry is the item left of the
  // followed child in a page higher up. Depth 0 means that no entry is smaller.
  if (!found)
    while (s.pathDepth > 0 && s.path[s.pathDepth - 1].item == 0) --s.pathDepth;
  s.positionValid = 1;
  dbOk = found;
  return found;
}

void FindExactKey(RecordFile* file, int index, int32_t& recordNumber, std::string_view keyText) {
  ResetStatus();
  if (!IndexInRange(file, index)) return void(Fail(kBadIndexFindExact));
  const StoredKey key = StoredKey::From(keyText);
  // Record number 0 sorts before a key's entries when duplicates are allowed, so the search misses
  // and one step forward reaches the first of them.
  int32_t found = 0;
  if (Descend(file, index, found, key)) {
    recordNumber = found;
    return;
  }
  if (dbError == 0 && file->sections[index].allowDuplicates) {
    std::string next;
    if (StepForward(file, index, found, next) && next == key.text()) {
      ResetStatus();
      recordNumber = found;
      return;
    }
  }
  // An end-of-index code from the step becomes a plain miss; other failures keep their code.
  if (dbError == 0 || (dbError >= 10200 && dbError <= 10299)) Fail(kKeyNotFound);
}

void FindKeyAtLeast(RecordFile* file, int index, int32_t& recordNumber, std::string& key) {
  ResetStatus();
  if (!IndexInRange(file, index)) return void(Fail(kBadIndexFindAtLeast));
  const StoredKey search = StoredKey::From(key);
  int32_t found = 0;
  if (Descend(file, index, found, search)) {
    recordNumber = found;
    key = search.text();
    return;
  }
  if (dbError != 0) return;
  // The miss left dbOk false, so the step starts from a fresh status.
  ResetStatus();
  if (StepForward(file, index, found, key)) {
    recordNumber = found;
    return;
  }
  if (dbError >= 10200 && dbError <= 10299) Fail(kNoKeyAtLeast);
}

// False means that the entry is absent or that the walk failed; only a failure is recorded in the
// status.
bool KeyEntryExists(RecordFile* file, int index, int32_t recordNumber, std::string_view keyText) {
  ResetStatus();
  if (!IndexInRange(file, index)) return Fail(kBadIndexEntryExists);
  const SectionHeader& s = file->sections[index];
  const StoredKey key = StoredKey::From(keyText);
  const bool duplicates = s.allowDuplicates != 0;
  int32_t page = s.rootPage;
  // A sound tree is never deeper than the path; a deeper one loops.
  for (int depth = 0; page != 0; ++depth) {
    if (depth == kMaxPathDepth) return Fail(kIndexPageDamaged);
    PageBuffer* buffer = GetPage(file, page, index);
    if (buffer == nullptr) return false;
    PageView view = buffer->view();
    int left = 1, right = view.count();
    while (left <= right) {
      const int middle = (left + right) / 2;
      const int c = CompareEntries(key.bytes, recordNumber, view.key(middle), view.record(middle), duplicates);
      if (c == 0) return true;
      if (c < 0) right = middle - 1; else left = middle + 1;
    }
    page = view.child(right);
  }
  return false;
}

int32_t IndexEntryCount(RecordFile* file, int index) {
  ResetStatus();
  if (!IndexInRange(file, index)) return Fail(kBadIndexEntryCount), 0;
  return file->sections[index].entryCount;
}

}  // namespace karto
