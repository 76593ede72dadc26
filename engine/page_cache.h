// The page cache: one ring of page buffers shared by every open pair, replaced
// least recently used first. A changed page reaches the disk only when its buffer
// is taken for another page, or at a flush or close of its pair; the openFlag of
// the data file guards the time in between. Each buffer is as large as its page
// (626 to 2,424 bytes by key length), so the page memory holds more small pages
// than large ones.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/page_layout.h"
#include "engine/record_file.h"

namespace karto {

// The page memory is counted in pages of the largest size: the cache takes room
// for 4096 of them (about 10 MB) unless told otherwise.
inline constexpr int kDefaultPageBuffers = 4096;
inline constexpr int kMinPageBuffers = 8;

// Sets up the cache with room for `buffers` pages of the largest size; returns
// `buffers`, or 0 with 10000 when fewer than 8 were asked for or could be had (the
// cache is then absent). Pages still changed in an earlier cache are written back
// first.
int InitPageCache(int buffers = kDefaultPageBuffers);
void ReleasePageCache();
// The bytes of page memory the cache holds (0 without a cache).
int64_t PageCacheBytes();

struct PageBuffer {
  std::unique_ptr<uint8_t[]> page;  // `capacity` bytes, or none
  int32_t capacity = 0;
  RecordFile* owner = nullptr;  // nullptr: the buffer is empty
  int32_t pageNumber = 0;
  uint8_t indexNumber = 0;
  bool dirty = false;

  PageView view() { return PageView(page.get(), owner->sections[indexNumber].keyLength); }
};

// How a page the cache misses is read. The pages of a lookup (and of a deletion,
// which looks its entry up first) lie scattered over the index file and come
// from a read-only mapping of it where the drive has one, sparing a system call
// each (the pages stay resident until the pair closes). Walks, whose read-ahead
// serves them, and insertions read through the file, so that a search or a
// read-in keeps to the memory of the cache.
enum class PageAccess : uint8_t { kThroughFile, kScattered };

// The buffer holding the page (read on a miss and checked for damage: 10150), or
// nullptr with the failure recorded.
PageBuffer* GetPage(RecordFile* file, int32_t pageNumber, int index,
                    PageAccess access = PageAccess::kThroughFile);
// A buffer for a newly allocated page (from the free chain or a new frame).
PageBuffer* NewPage(RecordFile* file, int index, int32_t& pageNumber);
inline void MarkPageDirty(PageBuffer* buffer) { buffer->dirty = true; }
// Puts the page into its index's free chain at once and empties the buffer.
bool FreePage(PageBuffer* buffer);
// Writes every changed page of the pair; `drop` also empties its buffers.
bool FlushPages(RecordFile* file, bool drop);
// Empties the buffers of one index without writing them.
void DropIndexPages(RecordFile* file, int index);

// Byte position of a page of an index in the index file.
inline int64_t PagePosition(const RecordFile* file, int index, int32_t pageNumber) {
  return static_cast<int64_t>(pageNumber) * file->frameSize + file->sections[index].frameOffset;
}

}  // namespace karto
