#include "engine/page_cache.h"

#include <memory>
#include <new>
#include <vector>

#include "engine/page_check.h"
#include "engine/status.h"

namespace karto {
namespace {

// The ring order and the lookup live in a small array beside the buffers, so
// finding and reordering pages touches a few bytes per buffer, not the pages.
// The buckets chain through that array, so a miss allocates nothing.
struct Slot {
  uint64_t tag = 0;  // which page the buffer holds; 0 when empty
  int previous = 0, next = 0;  // ring links
  int hashNext = -1;           // the next buffer in the same bucket
};

struct Cache {
  std::vector<PageBuffer> buffers;
  std::vector<Slot> slots;
  int head = 0;  // least recently used; its previous is the most recently used
  std::vector<int> buckets;  // first buffer of each bucket, -1 when empty
  size_t bucketMask = 0;
};

std::unique_ptr<Cache> cache;

// Never 0: cache ids start at 1.
uint64_t Tag(const RecordFile* file, int index, int32_t pageNumber) {
  return static_cast<uint64_t>(file->cacheId) << 36 | static_cast<uint64_t>(index) << 32 |
         static_cast<uint32_t>(pageNumber);
}

int& BucketOf(uint64_t tag) {
  return cache->buckets[static_cast<size_t>((tag * 0x9E3779B97F4A7C15ull) >> 32) & cache->bucketMask];
}

int FindBuffer(const RecordFile* file, int index, int32_t pageNumber) {
  const uint64_t tag = Tag(file, index, pageNumber);
  for (int b = BucketOf(tag); b != -1; b = cache->slots[b].hashNext)
    if (cache->slots[b].tag == tag) return b;
  return -1;
}

void AddToBucket(int b, uint64_t tag) {
  Slot& slot = cache->slots[b];
  int& first = BucketOf(tag);
  slot.tag = tag;
  slot.hashNext = first;
  first = b;
}

void RemoveFromBucket(int b) {
  Slot& slot = cache->slots[b];
  int* link = &BucketOf(slot.tag);
  while (*link != b) link = &cache->slots[*link].hashNext;
  *link = slot.hashNext;
  slot.tag = 0;
}

void Unlink(int b) {
  auto& slots = cache->slots;
  slots[slots[b].previous].next = slots[b].next;
  slots[slots[b].next].previous = slots[b].previous;
}

void LinkBeforeHead(int b) {
  auto& slots = cache->slots;
  const int head = cache->head;
  const int last = slots[head].previous;
  slots[b].previous = last;
  slots[b].next = head;
  slots[last].next = b;
  slots[head].previous = b;
}

void MakeMostRecent(int b) {
  if (cache->slots[cache->head].previous == b) return;
  if (b == cache->head) {
    cache->head = cache->slots[b].next;
    return;
  }
  Unlink(b);
  LinkBeforeHead(b);
}

// Empty buffers gather at the least recently used end, so they are taken first.
void MakeLeastRecent(int b) {
  if (b == cache->head) return;
  Unlink(b);
  LinkBeforeHead(b);
  cache->head = b;
}

int BufferNumber(const PageBuffer* buffer) { return static_cast<int>(buffer - cache->buffers.data()); }

void Empty(int b) {
  PageBuffer& buffer = cache->buffers[b];
  if (buffer.owner != nullptr) RemoveFromBucket(b);
  buffer.owner = nullptr;
  buffer.dirty = false;
  MakeLeastRecent(b);
}

// A failed write keeps the page changed, so nothing is lost by trying again.
bool WriteBuffer(PageBuffer& buffer) {
  PageView page = buffer.view();
  if (!DosWriteAt(buffer.owner->indexFile,
                  PagePosition(buffer.owner, buffer.indexNumber, buffer.pageNumber),
                  static_cast<uint32_t>(page.usedBytes()), buffer.page.data()))
    return false;
  buffer.dirty = false;
  return true;
}

// The least recently used buffer, written back if needed and emptied; -1 when
// its page cannot be written.
int TakeHead() {
  const int b = cache->head;
  PageBuffer& buffer = cache->buffers[b];
  if (buffer.owner != nullptr) {
    if (buffer.dirty && !WriteBuffer(buffer)) return -1;
    RemoveFromBucket(b);
    buffer.owner = nullptr;
  }
  return b;
}

void Occupy(int b, RecordFile* file, int index, int32_t pageNumber) {
  PageBuffer& buffer = cache->buffers[b];
  buffer.owner = file;
  buffer.indexNumber = static_cast<uint8_t>(index);
  buffer.pageNumber = pageNumber;
  buffer.dirty = false;
  AddToBucket(b, Tag(file, index, pageNumber));
  MakeMostRecent(b);
}

bool AllocatePage(RecordFile* file, int index, int32_t& pageNumber) {
  SectionHeader& section = file->sections[index];
  if (section.freeHead != -1) {
    const int32_t head = section.freeHead;
    // A free page is never cached; one that is means the chain runs into the tree.
    if (section.freeCount <= 0 || head < 1 || head > section.slotsUsed || FindBuffer(file, index, head) != -1)
      return Fail(kIndexPageDamaged);
    uint8_t link[4];
    if (!DosReadAt(file->indexFile, PagePosition(file, index, head), 4, link)) return false;
    const int32_t next = LoadInt32(link);
    if (next != -1 && (next < 1 || next > section.slotsUsed || next == head))
      return Fail(kIndexPageDamaged);
    section.freeHead = next;
    --section.freeCount;
    section.fromFreeChain = 1;
    pageNumber = head;
  } else {
    if (section.slotsUsed == INT32_MAX) return Fail(kShortWrite);
    ++section.slotsUsed;
    if (section.slotsUsed > file->frameCount) {
      if (!DosWriteZeros(file->indexFile, static_cast<int64_t>(file->frameCount + 1) * file->frameSize,
                         static_cast<uint32_t>(file->frameSize))) {
        --section.slotsUsed;
        return false;
      }
      ++file->frameCount;
    }
    section.fromFreeChain = 0;
    pageNumber = section.slotsUsed;
  }
  section.headerDirty = 1;
  return true;
}

bool ReleasePage(RecordFile* file, int index, int32_t pageNumber) {
  SectionHeader& section = file->sections[index];
  uint8_t link[4];
  StoreInt32(link, section.freeHead);
  if (!DosWriteAt(file->indexFile, PagePosition(file, index, pageNumber), 4, link)) return false;
  section.freeHead = pageNumber;
  ++section.freeCount;
  section.headerDirty = 1;
  return true;
}

void WriteBackAll() {
  for (PageBuffer& buffer : cache->buffers)
    if (buffer.owner != nullptr && buffer.dirty) WriteBuffer(buffer);
}

}  // namespace

int InitPageCache(int buffers) {
  ResetStatus();
  ReleasePageCache();
  if (buffers < kMinPageBuffers) return Fail(kTooFewPageBuffers), 0;
  auto fresh = std::unique_ptr<Cache>(new (std::nothrow) Cache);
  if (!fresh) return Fail(kTooFewPageBuffers), 0;
  try {
    fresh->buffers.resize(static_cast<size_t>(buffers));
    fresh->slots.resize(static_cast<size_t>(buffers));
    size_t bucketCount = 1;
    while (bucketCount < 2 * static_cast<size_t>(buffers)) bucketCount *= 2;
    fresh->buckets.assign(bucketCount, -1);
    fresh->bucketMask = bucketCount - 1;
  } catch (const std::bad_alloc&) {
    return Fail(kTooFewPageBuffers), 0;
  }
  for (int b = 0; b < buffers; ++b) {
    fresh->slots[b].previous = (b + buffers - 1) % buffers;
    fresh->slots[b].next = (b + 1) % buffers;
  }
  cache = std::move(fresh);
  return buffers;
}

void ReleasePageCache() {
  if (!cache) return;
  WriteBackAll();
  cache.reset();
}

int64_t PageCacheBytes() {
  return cache ? static_cast<int64_t>(cache->buffers.size()) * kMaxPageSize : 0;
}

PageBuffer* GetPage(RecordFile* file, int32_t pageNumber, int index) {
  if (!cache) return Fail(kTooFewPageBuffers), nullptr;
  const SectionHeader& section = file->sections[index];
  if (pageNumber < 1 || pageNumber > section.slotsUsed) return Fail(kIndexPageDamaged), nullptr;
  // Steps and descents ask for the page they used last more often than not.
  const int latest = cache->slots[cache->head].previous;
  if (cache->slots[latest].tag == Tag(file, index, pageNumber)) return &cache->buffers[latest];
  if (const int found = FindBuffer(file, index, pageNumber); found != -1) {
    MakeMostRecent(found);
    return &cache->buffers[found];
  }
  const int b = TakeHead();
  if (b < 0) return nullptr;
  PageBuffer& buffer = cache->buffers[b];
  if (!DosReadAt(file->indexFile, PagePosition(file, index, pageNumber),
                 static_cast<uint32_t>(section.slotSize), buffer.page.data()))
    return nullptr;
  if (PageDefect(buffer.page.data(), section.keyLength, section.slotsUsed) != nullptr)
    return Fail(kIndexPageDamaged), nullptr;
  Occupy(b, file, index, pageNumber);
  return &buffer;
}

PageBuffer* NewPage(RecordFile* file, int index, int32_t& pageNumber) {
  if (!cache) return Fail(kTooFewPageBuffers), nullptr;
  const int b = TakeHead();
  if (b < 0 || !AllocatePage(file, index, pageNumber)) return nullptr;
  PageBuffer& buffer = cache->buffers[b];
  buffer.page.fill(0);
  Occupy(b, file, index, pageNumber);
  return &buffer;
}

bool FreePage(PageBuffer* buffer) {
  const bool released = ReleasePage(buffer->owner, buffer->indexNumber, buffer->pageNumber);
  Empty(BufferNumber(buffer));
  return released;
}

bool FlushPages(RecordFile* file, bool drop) {
  if (!cache) return true;
  bool ok = true;
  uint16_t firstCode = 0;
  for (int b = 0; b < static_cast<int>(cache->buffers.size()); ++b) {
    PageBuffer& buffer = cache->buffers[b];
    if (buffer.owner != file) continue;
    if (buffer.dirty && !WriteBuffer(buffer) && ok) {
      ok = false;
      firstCode = dbError;
    }
    if (drop) Empty(b);
  }
  return ok || Fail(firstCode);
}

void DropIndexPages(RecordFile* file, int index) {
  if (!cache) return;
  for (int b = 0; b < static_cast<int>(cache->buffers.size()); ++b) {
    const PageBuffer& buffer = cache->buffers[b];
    if (buffer.owner == file && buffer.indexNumber == index) Empty(b);
  }
}

}  // namespace karto
