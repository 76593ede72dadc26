#include "engine/page_cache.h"

#include <memory>
#include <new>
#include <vector>

#include "engine/page_check.h"
#include "engine/status.h"

namespace karto {
namespace {

// The ring keeps its order in the buffers' links; the buckets only find a page's
// buffer without walking the ring, which a cache of thousands of buffers needs.
// Buckets chain through the buffers themselves, so a miss allocates nothing.
struct Cache {
  std::vector<PageBuffer> buffers;
  int head = 0;  // least recently used; its previous is the most recently used
  std::vector<int> buckets;  // first buffer of each bucket, -1 when empty
  size_t bucketMask = 0;
};

std::unique_ptr<Cache> cache;

size_t Bucket(const RecordFile* file, int index, int32_t pageNumber) {
  const uint64_t key = static_cast<uint64_t>(file->cacheId) << 36 | static_cast<uint64_t>(index) << 32 |
                       static_cast<uint32_t>(pageNumber);
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & cache->bucketMask;
}

int FindBuffer(const RecordFile* file, int index, int32_t pageNumber) {
  for (int b = cache->buckets[Bucket(file, index, pageNumber)]; b != -1; b = cache->buffers[b].hashNext) {
    const PageBuffer& buffer = cache->buffers[b];
    if (buffer.owner == file && buffer.pageNumber == pageNumber && buffer.indexNumber == index) return b;
  }
  return -1;
}

void AddToBucket(int b) {
  PageBuffer& buffer = cache->buffers[b];
  int& first = cache->buckets[Bucket(buffer.owner, buffer.indexNumber, buffer.pageNumber)];
  buffer.hashNext = first;
  first = b;
}

void RemoveFromBucket(int b) {
  const PageBuffer& buffer = cache->buffers[b];
  int* link = &cache->buckets[Bucket(buffer.owner, buffer.indexNumber, buffer.pageNumber)];
  while (*link != b) link = &cache->buffers[*link].hashNext;
  *link = buffer.hashNext;
}

void Unlink(int b) {
  auto& buffers = cache->buffers;
  buffers[buffers[b].previous].next = buffers[b].next;
  buffers[buffers[b].next].previous = buffers[b].previous;
}

void LinkBeforeHead(int b) {
  auto& buffers = cache->buffers;
  const int head = cache->head;
  const int last = buffers[head].previous;
  buffers[b].previous = last;
  buffers[b].next = head;
  buffers[last].next = b;
  buffers[head].previous = b;
}

void MakeMostRecent(int b) {
  if (cache->buffers[cache->head].previous == b) return;
  if (b == cache->head) {
    cache->head = cache->buffers[b].next;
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
  AddToBucket(b);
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
    size_t bucketCount = 1;
    while (bucketCount < 2 * static_cast<size_t>(buffers)) bucketCount *= 2;
    fresh->buckets.assign(bucketCount, -1);
    fresh->bucketMask = bucketCount - 1;
  } catch (const std::bad_alloc&) {
    return Fail(kTooFewPageBuffers), 0;
  }
  for (int b = 0; b < buffers; ++b) {
    fresh->buffers[b].previous = (b + buffers - 1) % buffers;
    fresh->buffers[b].next = (b + 1) % buffers;
  }
  cache = std::move(fresh);
  return buffers;
}

void ReleasePageCache() {
  if (!cache) return;
  WriteBackAll();
  cache.reset();
}

PageBuffer* GetPage(RecordFile* file, int32_t pageNumber, int index) {
  if (!cache) return Fail(kTooFewPageBuffers), nullptr;
  const SectionHeader& section = file->sections[index];
  if (pageNumber < 1 || pageNumber > section.slotsUsed) return Fail(kIndexPageDamaged), nullptr;
  // Steps and descents ask for the page they used last more often than not.
  PageBuffer& latest = cache->buffers[cache->buffers[cache->head].previous];
  if (latest.owner == file && latest.pageNumber == pageNumber && latest.indexNumber == index) return &latest;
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
