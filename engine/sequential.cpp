/*
 * Walks an index in key order, in both directions, and finds the entries next to a given key. The
 * position is a path of pages and items from the root, kept in the index's section; a step moves
 * it and reads the entry on its top. An empty path stands before the first entry as well as behind
 * the last, so a step from there enters the tree at the near end. The public calls reset the
 * status and check the index number before they touch the position.
 */
#include "engine/btree.h"
#include "engine/btree_internal.h"
#include "engine/page_cache.h"
#include "engine/status.h"

namespace karto {
namespace {

// The entry at the top of the path, from the buffer that holds its page.
bool ReadItem(PageBuffer* buffer, const PathEntry& top, int32_t& recordNumber, std::string& key) {
  PageView view = buffer->view();
  if (top.item < 1 || top.item > view.count()) return Fail(kIndexPageDamaged);
  recordNumber = view.record(top.item);
  key.assign(reinterpret_cast<const char*>(view.key(top.item) + 1), view.key(top.item)[0]);
  return true;
}

bool ReadCurrent(RecordFile* file, int index, int32_t& recordNumber, std::string& key) {
  const SectionHeader& s = file->sections[index];
  const PathEntry& top = s.path[s.pathDepth - 1];
  PageBuffer* buffer = GetPage(file, top.page, index);
  return buffer != nullptr && ReadItem(buffer, top, recordNumber, key);
}

int PageCount(RecordFile* file, int index, int32_t page) {
  PageBuffer* buffer = GetPage(file, page, index);
  return buffer == nullptr ? -1 : buffer->view().count();
}

}  // namespace

bool StepForward(RecordFile* file, int index, int32_t& recordNumber, std::string& key) {
  SectionHeader& s = file->sections[index];
  // Stays 0 when the step breaks off, because the path may then be half moved; NextEntry and
  // PreviousEntry refuse to go on until the position is set anew.
  s.positionValid = 0;
  int32_t subtree = s.rootPage;
  PageBuffer* top = nullptr;  // the buffer of the page on top of the path
  if (s.pathDepth > 0) {
    top = GetPage(file, s.path[s.pathDepth - 1].page, index);
    if (top == nullptr) return false;
    if (s.path[s.pathDepth - 1].item > top->view().count()) return Fail(kIndexPageDamaged);
    // The child behind an item holds the entries between it and the next item, so the successor is
    // the first entry of that subtree, or the next item if there is no child.
    subtree = top->view().child(s.path[s.pathDepth - 1].item);
  }
  while (subtree != 0) {
    if (!PushPath(s, subtree, 0)) return false;
    top = GetPage(file, subtree, index);
    if (top == nullptr) return false;
    subtree = top->view().child(0);
  }
  if (s.pathDepth > 0) {
    // Used-up pages are left. The parent still stands on the item before the child just finished,
    // so raising it gives the next entry: from item 3 of 3 in the leaf below child 0, the walk
    // goes to item 1 of the parent.
    while (s.pathDepth > 1 && s.path[s.pathDepth - 1].item >= top->view().count()) {
      --s.pathDepth;
      top = GetPage(file, s.path[s.pathDepth - 1].page, index);
      if (top == nullptr) return false;
    }
    PathEntry& current = s.path[s.pathDepth - 1];
    if (current.item < top->view().count()) {
      ++current.item;
      // top holds the page on top of the path: no second lookup per entry.
      if (!ReadItem(top, current, recordNumber, key)) return false;
    } else {
      // With the path empty and the position valid, another NextEntry begins again at the first
      // entry.
      s.pathDepth = 0;
    }
  }
  s.positionValid = 1;
  return s.pathDepth > 0 || Fail(kEndOfIndex);
}

bool StepBackward(RecordFile* file, int index, int32_t& recordNumber, std::string& key) {
  SectionHeader& s = file->sections[index];
  s.positionValid = 0;
  int32_t subtree = s.rootPage;
  if (s.pathDepth > 0) {
    PathEntry& top = s.path[s.pathDepth - 1];
    PageBuffer* buffer = GetPage(file, top.page, index);
    if (buffer == nullptr) return false;
    if (top.item < 1 || top.item > buffer->view().count()) return Fail(kIndexPageDamaged);
    // The child now selected lies between the previous item and the old one, so its last entry
    // comes next; in a leaf there is no child and the lowered item is itself the answer.
    --top.item;
    subtree = buffer->view().child(top.item);
  }
  while (subtree != 0) {
    // Going down on the right side, each page is entered at its last item and left through its
    // last child.
    const int count = PageCount(file, index, subtree);
    if (count < 0 || !PushPath(s, subtree, static_cast<uint8_t>(count))) return false;
    subtree = GetPage(file, subtree, index)->view().child(count);
  }
  while (s.pathDepth > 1 && s.path[s.pathDepth - 1].item == 0) --s.pathDepth;
  if (s.pathDepth > 0) {
    if (s.path[s.pathDepth - 1].item > 0) {
      if (!ReadCurrent(file, index, recordNumber, key)) return false;
    } else {
      s.pathDepth = 0;
    }
  }
  s.positionValid = 1;
  return s.pathDepth > 0 || Fail(kStartOfIndex);
}

void RewindIndex(RecordFile* file, int index) {
  ResetStatus();
  if (!IndexInRange(file, index)) return void(Fail(kBadIndexRewind));
  file->sections[index].pathDepth = 0;
  file->sections[index].positionValid = 1;
}

void NextEntry(RecordFile* file, int index, int32_t& recordNumber, std::string& key) {
  ResetStatus();
  if (!IndexInRange(file, index)) return void(Fail(kBadIndexNext));
  if (!file->sections[index].positionValid) return void(Fail(kNextNotAllowed));
  StepForward(file, index, recordNumber, key);
}

void PreviousEntry(RecordFile* file, int index, int32_t& recordNumber, std::string& key) {
  ResetStatus();
  if (!IndexInRange(file, index)) return void(Fail(kBadIndexPrevious));
  if (!file->sections[index].positionValid) return void(Fail(kPreviousNotAllowed));
  StepBackward(file, index, recordNumber, key);
}

void FindNearestKey(RecordFile* file, int index, int32_t& recordNumber, std::string& key, int direction) {
  ResetStatus();
  if (!IndexInRange(file, index)) return void(Fail(kBadIndexFindNearest));
  // Ends on an exact hit or a real error; a plain miss leaves dbError at 0 and goes on from the
  // path of the descent.
  if (Descend(file, index, recordNumber, StoredKey::From(key)) || dbError != 0) return;
  ResetStatus();
  const SectionHeader& s = file->sections[index];
  if (direction > 0) {
    StepForward(file, index, recordNumber, key);
  } else if (direction < 0) {
    if (s.pathDepth == 0) return void(Fail(kStartOfIndex));
    ReadCurrent(file, index, recordNumber, key);
  } else {
    Fail(kNoNearestKey);
  }
}

void FindKeyAfter(RecordFile* file, int index, int32_t& recordNumber, std::string& key) {
  ResetStatus();
  if (!IndexInRange(file, index)) return void(Fail(kBadIndexFindAfter));
  // The least key greater than every key equal to this one: a short key followed
  // by the character 0; a full-length key with its last character increased
  // (carrying to the left) and cut behind it.
  const size_t keyLength = file->sections[index].keyLength;
  // For a key length of 3, "AB" becomes "AB" and a 0 character, "ABC" becomes "ABD", and "A", "B",
  // 0xFF becomes "AC".
  std::string successor = StoredKey::From(key).text();
  if (successor.size() > keyLength) successor.resize(keyLength);
  if (successor.size() < keyLength) {
    successor.push_back('\0');
  } else {
    while (!successor.empty() && static_cast<uint8_t>(successor.back()) == 0xFF) successor.pop_back();
    if (successor.empty()) {
      // RewindIndex resets the status, so the failure must be set after it.
      RewindIndex(file, index);
      return void(Fail(kNoKeyAfter));
    }
    successor.back() = static_cast<char>(static_cast<uint8_t>(successor.back()) + 1);
  }
  FindKeyAtLeast(file, index, recordNumber, successor);
  if (dbOk) {
    key = successor;
  } else if (dbError >= 10200 && dbError <= 10299) {
    Fail(kNoKeyAfter);
  }
}

void FindKeyBelow(RecordFile* file, int index, int32_t& recordNumber, std::string& key) {
  ResetStatus();
  if (!IndexInRange(file, index)) return void(Fail(kBadIndexFindKeyBelow));
  // The search overwrites the key and number it is given, so it works on copies and the caller's
  // values survive a failure there.
  std::string atLeast = key;
  int32_t ignored = 0;
  FindKeyAtLeast(file, index, ignored, atLeast);
  // A miss is no error here, since all keys may lie below the given one.
  if (!dbOk && !(dbError >= 10200 && dbError <= 10299)) return;
  ResetStatus();
  if (!StepBackward(file, index, recordNumber, key) && dbError == kStartOfIndex) Fail(kNoKeyBelow);
}

}  // namespace karto
