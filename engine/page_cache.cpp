#include "engine/page_cache.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/page_check.h"
#include "engine/status.h"

namespace karto {
namespace {

// The ring order and the lookup live in a small array beside the buffers, so
// finding and reordering pages touches a few bytes per buffer, not the pages.
// The buckets chain through that array, so a hit or a miss of a page of a size
// seen before allocates nothing. The ring holds the buffers that have storage;
// the others wait in `bare` until the page memory has room for them.
struct Slot {
  uint64_t tag = 0;  // which page the buffer holds; 0 when empty
  int previous = 0, next = 0;  // ring links
  int hashNext = -1;           // the next buffer in the same bucket
};

struct Cache {
  std::vector<PageBuffer> buffers;
  std::vector<Slot> slots;
  std::vector<int> bare;  // buffers without storage
  int head = -1;  // least recently used; its previous is the most recently used; -1: no ring
  int64_t budget = 0, used = 0;  // bytes of page memory allowed and taken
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
  if (slots[b].next == b) {
    cache->head = -1;
    return;
  }
  if (cache->head == b) cache->head = slots[b].next;
  slots[slots[b].previous].next = slots[b].next;
  slots[slots[b].next].previous = slots[b].previous;
}

void LinkBeforeHead(int b) {
  auto& slots = cache->slots;
  const int head = cache->head;
  if (head == -1) {
    slots[b].previous = slots[b].next = b;
    cache->head = b;
    return;
  }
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

// Every buffer that stops holding a page goes through here, so that its pair's
// count of cached pages stays exact.
void Disown(int b) {
  PageBuffer& buffer = cache->buffers[b];
  RemoveFromBucket(b);
  --buffer.owner->cachedPages;
  buffer.owner = nullptr;
}

void Empty(int b) {
  PageBuffer& buffer = cache->buffers[b];
  if (buffer.owner != nullptr) Disown(b);
  buffer.dirty = false;
  MakeLeastRecent(b);
}

// A failed write keeps the page changed, so nothing is lost by trying again.
bool WriteBuffer(PageBuffer& buffer) {
  PageView page = buffer.view();
  if (!DosWriteAt(buffer.owner->indexFile,
                  PagePosition(buffer.owner, buffer.indexNumber, buffer.pageNumber),
                  static_cast<uint32_t>(page.usedBytes()), buffer.page.get()))
    return false;
  buffer.dirty = false;
  return true;
}

// Writes the buffer's page back if needed and empties it; false when its page
// cannot be written.
bool Evict(int b) {
  PageBuffer& buffer = cache->buffers[b];
  if (buffer.owner == nullptr) return true;
  if (buffer.dirty && !WriteBuffer(buffer)) return false;
  Disown(b);
  return true;
}

// An empty buffer of `size` bytes, taking the least recently used pages out
// until the page memory has room; -1 when a page cannot be written back or
// there is no memory. The pages an operation is working on are the most recent,
// and the memory holds at least 8 of the largest, so they are never taken.
int TakeBuffer(int32_t size) {
  for (;;) {
    if (cache->used + size <= cache->budget && !cache->bare.empty()) {
      const int b = cache->bare.back();
      PageBuffer& buffer = cache->buffers[b];
      buffer.page.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
      if (!buffer.page) return Fail(kTooFewPageBuffers), -1;
      cache->bare.pop_back();
      buffer.capacity = size;
      cache->used += size;
      LinkBeforeHead(b);
      cache->head = b;
      return b;
    }
    const int b = cache->head;
    if (b == -1) return Fail(kTooFewPageBuffers), -1;
    if (!Evict(b)) return -1;
    PageBuffer& buffer = cache->buffers[b];
    if (buffer.capacity == size) return b;
    Unlink(b);
    cache->used -= buffer.capacity;
    buffer.page.reset();
    buffer.capacity = 0;
    cache->bare.push_back(b);
  }
}

void Occupy(int b, RecordFile* file, int index, int32_t pageNumber) {
  PageBuffer& buffer = cache->buffers[b];
  buffer.owner = file;
  ++file->cachedPages;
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
  fresh->budget = static_cast<int64_t>(buffers) * kMaxPageSize;
  // As many buffers as pages of the smallest size fit; their storage comes as
  // pages arrive.
  const size_t count = static_cast<size_t>(fresh->budget / PageSize(1));
  try {
    fresh->buffers.resize(count);
    fresh->slots.resize(count);
    fresh->bare.reserve(count);
    for (size_t b = count; b-- > 0;) fresh->bare.push_back(static_cast<int>(b));
    size_t bucketCount = 1;
    while (bucketCount < 2 * count) bucketCount *= 2;
    fresh->buckets.assign(bucketCount, -1);
    fresh->bucketMask = bucketCount - 1;
  } catch (const std::bad_alloc&) {
    return Fail(kTooFewPageBuffers), 0;
  }
  cache = std::move(fresh);
  return buffers;
}

void ReleasePageCache() {
  if (!cache) return;
  WriteBackAll();
  for (PageBuffer& buffer : cache->buffers)
    if (buffer.owner != nullptr) buffer.owner->cachedPages = 0;
  cache.reset();
}

int64_t PageCacheBytes() { return cache ? cache->budget : 0; }

PageBuffer* GetPage(RecordFile* file, int32_t pageNumber, int index, PageAccess access) {
  if (!cache) return Fail(kTooFewPageBuffers), nullptr;
  const SectionHeader& section = file->sections[index];
  if (pageNumber < 1 || pageNumber > section.slotsUsed) return Fail(kIndexPageDamaged), nullptr;
  // Steps and descents ask for the page they used last more often than not.
  if (cache->head != -1) {
    const int latest = cache->slots[cache->head].previous;
    if (cache->slots[latest].tag == Tag(file, index, pageNumber)) return &cache->buffers[latest];
  }
  if (const int found = FindBuffer(file, index, pageNumber); found != -1) {
    MakeMostRecent(found);
    return &cache->buffers[found];
  }
  const int b = TakeBuffer(section.slotSize);
  if (b < 0) return nullptr;
  PageBuffer& buffer = cache->buffers[b];
  const auto read = access == PageAccess::kScattered ? DosReadScattered : DosReadAt;
  if (!read(file->indexFile, PagePosition(file, index, pageNumber), static_cast<uint32_t>(section.slotSize),
            buffer.page.get())) {
    // A page the header counts lies inside the file: a short read means the file
    // was cut while open.
    if (dbError == kShortRead) Fail(kIndexPageDamaged);
    return nullptr;
  }
  if (PageDefect(buffer.page.get(), section.keyLength, section.slotsUsed, section.allowDuplicates != 0,
                 file->sections[0].slotsUsed) != nullptr)
    return Fail(kIndexPageDamaged), nullptr;
  Occupy(b, file, index, pageNumber);
  return &buffer;
}

PageBuffer* NewPage(RecordFile* file, int index, int32_t& pageNumber) {
  if (!cache) return Fail(kTooFewPageBuffers), nullptr;
  const int b = TakeBuffer(file->sections[index].slotSize);
  if (b < 0 || !AllocatePage(file, index, pageNumber)) return nullptr;
  PageBuffer& buffer = cache->buffers[b];
  std::memset(buffer.page.get(), 0, static_cast<size_t>(buffer.capacity));
  Occupy(b, file, index, pageNumber);
  return &buffer;
}

bool FreePage(PageBuffer* buffer) {
  const bool released = ReleasePage(buffer->owner, buffer->indexNumber, buffer->pageNumber);
  Empty(BufferNumber(buffer));
  return released;
}

bool FlushPages(RecordFile* file, bool drop) {
  // The cache holds tens of thousands of buffers; a pair whose pages it does not
  // hold (one opened and closed, or whose last pages were dropped) is not looked for.
  if (!cache || file->cachedPages == 0) return true;
  bool ok = true;
  uint16_t firstCode = 0;
  for (int b = 0; b < static_cast<int>(cache->buffers.size()) && file->cachedPages > 0; ++b) {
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
