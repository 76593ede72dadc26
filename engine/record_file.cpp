#include "engine/record_file.h"

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>

#include "engine/held_writes.h"
#include "engine/index_header.h"
#include "engine/page_cache.h"
#include "engine/page_layout.h"
#include "engine/status.h"

namespace karto {
namespace {

// Open pairs in the order they were opened; the list owns the descriptors.
std::vector<std::unique_ptr<RecordFile>> openFiles;
uint32_t nextCacheId = 1;
bool exitHandlerRegistered = false;

bool WriteDataHeader(RecordFile* file, uint8_t openFlag) {
  const SectionHeader& s = file->sections[0];
  uint8_t bytes[kDataHeaderSize];
  StoreInt32(bytes + 0, s.freeHead);
  StoreInt32(bytes + 4, s.freeCount);
  StoreInt32(bytes + 8, s.slotsUsed);
  StoreInt32(bytes + kDataHeaderRecordLengthOffset, s.slotSize);
  StoreInt32(bytes + 16, file->indexCount);
  bytes[kDataHeaderOpenFlagOffset] = openFlag;
  return DosWriteAt(file->dataFile, 0, kDataHeaderSize, bytes);
}

// Values no data header written by the engine can hold.
bool DataHeaderPossible(const SectionHeader& s) {
  return s.slotSize >= kMinRecordLength && s.slotsUsed >= 0 && s.freeCount >= 0 &&
         s.freeCount <= s.slotsUsed &&
         (s.freeHead == -1 || (s.freeHead >= 1 && s.freeHead <= s.slotsUsed));
}

// A file cut short (an image or disk that filled up, a copy broken off) lacks
// records its header counts; reading them later would fail one by one. A pair
// closed properly has written every slot it counts and nothing behind them, so
// bytes past the last slot are damage too (a pair left open may hold appended
// records its header does not count yet).
bool DataFileHoldsItsSlots(DosFileHandle& dataFile, const SectionHeader& s, bool closedProperly) {
  uint32_t size = 0;
  if (!DosFileSize(dataFile, size)) return false;
  const int64_t slots = (static_cast<int64_t>(s.slotsUsed) + 1) * s.slotSize;
  return closedProperly ? slots == size : slots <= size;
}

// The index file grows a whole frame at a time, so one cut short (half a copy, a
// full disk) lacks pages its headers count.
bool IndexFileHoldsItsFrames(const RecordFile* file, uint32_t size) {
  return (static_cast<int64_t>(file->frameCount) + 1) * file->frameSize <= size || Fail(kIndexDamagedOrMissing);
}

// After a failed append: a full disk may have taken part of the record, which is
// cut off again, so that the file is never longer than its header says.
void CutDataFileAt(RecordFile* file, int64_t position) {
  uint32_t size = 0;
  if (DosFileSize(file->dataFile, size) && size > position) DosTruncateAt(file->dataFile, position);
}

// Closes what is open of a pair that could not be set up; with `remove` the
// files it holds are deleted too (never one that another program holds). The
// status keeps the first failure.
void Abandon(RecordFile* file, bool remove) {
  const bool okBefore = dbOk;
  const uint16_t code = dbError;
  const bool dataHeld = file->dataFile.handle != dos::kNoHandle;
  const bool indexHeld = file->indexFile.handle != dos::kNoHandle;
  if (indexHeld) DosClose(file->indexFile);
  if (dataHeld) DosClose(file->dataFile);
  if (remove) {
    if (dataHeld) DosDelete(file->dataFile.name);
    if (indexHeld) DosDelete(file->indexFile.name);
  }
  dbOk = okBefore;
  dbError = code;
}

bool Register(std::unique_ptr<RecordFile>& file, uint16_t code) {
  try {
    openFiles.push_back(std::move(file));
  } catch (const std::bad_alloc&) {
    return Fail(code);
  }
  return true;
}

// Opens a file for a new pair with its writer's lock, cut to nothing only once the
// lock is held, so that a pair in another program's use loses nothing.
bool CreateLocked(DosFileHandle& file) {
  if (DosOpen(file)) {
    if (DosLock(file, FileLock::kExclusive) && DosTruncateAt(file, 0)) return true;
    const uint16_t code = dbError;
    DosClose(file);
    return Fail(code);
  }
  if (dbError != kEngineFileNotFound) return false;
  ResetStatus();
  if (!DosCreate(file)) return false;
  if (DosLock(file, FileLock::kExclusive)) return true;
  const uint16_t code = dbError;
  DosClose(file);
  return Fail(code);
}

// Opens a file of an existing pair with the lock its access asks for.
bool OpenLocked(DosFileHandle& file, RecordFileAccess access) {
  const bool read = access == RecordFileAccess::kRead;
  if (!DosOpen(file, read ? dos::OpenMode::kRead : dos::OpenMode::kReadWrite)) return false;
  if (DosLock(file, read ? FileLock::kShared : FileLock::kExclusive)) return true;
  const uint16_t code = dbError;
  DosClose(file);
  return Fail(code);
}

auto FindOpen(const RecordFile* file) {
  return std::find_if(openFiles.begin(), openFiles.end(),
                      [file](const auto& open) { return open.get() == file; });
}

bool AllocateSlot(RecordFile* file, int32_t& recordNumber) {
  SectionHeader& s = file->sections[0];
  if (s.freeHead == -1) {
    if (s.slotsUsed == INT32_MAX) return Fail(kShortWrite);
    recordNumber = ++s.slotsUsed;
    s.fromFreeChain = 0;
  } else {
    const int32_t head = s.freeHead;
    if (s.freeCount <= 0 || head < 1 || head > s.slotsUsed) return Fail(kDataFileDamaged);
    int32_t next = 0;
    if (!ReadSlotLink(file, head, next)) return false;
    // A record in use carries 0 here: a chain that reaches one is damaged.
    if (next != -1 && (next < 1 || next > s.slotsUsed || next == head)) return Fail(kDataFileDamaged);
    s.freeHead = next;
    --s.freeCount;
    s.fromFreeChain = 1;
    recordNumber = head;
  }
  s.headerDirty = 1;
  return true;
}

// Flushes the changed pairs: every index first, then the data files whose cleared
// openFlag says the pair is consistent. The syncs of each step run side by side.
void FlushPairs(std::span<RecordFile* const> files) {
  std::vector<RecordFile*> changed;
  std::vector<dos::Handle> indexFiles, dataFiles;
  for (RecordFile* file : files) {
    if (!file->modified) continue;
    changed.push_back(file);
    if (!WriteHeldSlots(file)) return;
    if (file->indexCount == 0) continue;
    if (!FlushPages(file, false) || !WriteChangedIndexHeaders(file)) return;
    indexFiles.push_back(file->indexFile.handle);
  }
  if (!DosCommitAll(indexFiles)) return;
  // The openFlag set by the first change is cleared whenever the pair is flushed,
  // not only when the record counters changed: a flushed pair is consistent.
  for (RecordFile* file : changed) {
    if (!WriteDataHeader(file, 0)) return;
    file->sections[0].headerDirty = 0;
    dataFiles.push_back(file->dataFile.handle);
  }
  if (!DosCommitAll(dataFiles)) return;
  for (RecordFile* file : changed) file->modified = 0;
}

// The index builder's batches and read-back buffers are large and short-lived.
// The C library would raise its mapping threshold after the first one is freed and
// take the next from the heap, where they leave a grown heap behind: a program
// that sorts and searches again and again would creep above its memory budget.
// Fixed at 1 MiB, every large block is mapped and given back whole when freed.
void KeepLargeBlocksOutOfTheHeap() {
  static const bool fixed = ::mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;
  (void)fixed;
}
}  // namespace

void InitRecordEngine() {
  KeepLargeBlocksOutOfTheHeap();
  ResetStatus();
  // What the pairs still hold goes to disk like the cache's changed pages.
  for (const auto& open : openFiles) WriteHeldSlots(open.get());
  ReleasePageCache();  // first: its buffers still point at the pairs
  openFiles.clear();
  ResetStatus();
  if (!exitHandlerRegistered) {
    exitHandlerRegistered = true;
    std::atexit(CloseAllRecordFiles);
  }
}

void CloseAllRecordFiles() {
  uint16_t firstCode = 0;
  std::vector<RecordFile*> files;
  for (const auto& open : openFiles) files.push_back(open.get());
  for (RecordFile* file : files) {
    CloseRecordFile(file);
    if (firstCode == 0) firstCode = dbError;
  }
  ResetStatus();
  if (firstCode != 0) Fail(firstCode);
}

bool MarkModified(RecordFile* file) {
  if (file->readOnly) return Fail(dos::kAccessDenied);
  if (file->modified) return true;
  const uint8_t flag = 1;
  if (!DosWriteAt(file->dataFile, kDataHeaderOpenFlagOffset, 1, &flag)) return false;
  file->modified = 1;
  return true;
}

void CreateRecordFile(RecordFile*& file, std::string_view name, int32_t recordLength,
                      int indexCount, std::span<const KeyDescriptor> keys) {
  ResetStatus();
  const RecordFileNames names = SplitRecordFileName(name);
  if (recordLength < kMinRecordLength) return void(Fail(kRecordLengthTooSmall));
  if (indexCount < 0 || indexCount > kMaxIndexes) return void(Fail(kBadIndexCountAtCreate));
  // Checked before any file is touched, so a bad descriptor destroys nothing.
  for (int k = 0; k < indexCount; ++k)
    if (k >= static_cast<int>(keys.size()) || keys[k].keyLength < 1 || keys[k].keyLength > kMaxKeyLength)
      return void(Fail(kBadKeyLengthAtCreate));
  std::unique_ptr<RecordFile> pair(new (std::nothrow) RecordFile);
  if (!pair) return void(Fail(kNoMemoryForDescriptor));
  try {
    pair->sections.resize(static_cast<size_t>(indexCount) + 1);
  } catch (const std::bad_alloc&) {
    return void(Fail(kNoMemoryForSectionsAtCreate));
  }
  pair->indexCount = static_cast<uint8_t>(indexCount);
  DosPrepareHandle(pair->dataFile, WithExtension(names.dataBase, DataExtension()));
  DosPrepareHandle(pair->indexFile, WithExtension(names.indexBase, IndexExtension()));
  if (!CreateLocked(pair->dataFile)) return;
  if (indexCount == 0) {
    DosDelete(pair->indexFile.name);
    ResetStatus();
  } else if (!CreateLocked(pair->indexFile)) {
    return Abandon(pair.get(), true);
  }

  SectionHeader& data = pair->sections[0];
  data.slotSize = recordLength;
  data.headerDirty = 1;
  pair->modified = 1;
  if (!DosWriteZeros(pair->dataFile, 0, static_cast<uint32_t>(recordLength)) || !WriteDataHeader(pair.get(), 1))
    return Abandon(pair.get(), true);

  for (int k = 1; k <= indexCount; ++k) {
    SectionHeader& s = pair->sections[k];
    s.keyLength = keys[k - 1].keyLength;
    s.allowDuplicates = keys[k - 1].allowDuplicates != 0 ? 1 : 0;
    s.slotSize = PageSize(s.keyLength);
    s.frameOffset = pair->frameSize;
    pair->frameSize += s.slotSize;
    s.headerDirty = 1;
  }
  if (indexCount > 0 && !DosWriteZeros(pair->indexFile, 0, static_cast<uint32_t>(pair->frameSize)))
    return Abandon(pair.get(), true);

  pair->cacheId = nextCacheId++;
  RecordFile* created = pair.get();
  if (!Register(pair, kNoMemoryForDescriptor)) return Abandon(created, true);
  file = created;
}

void OpenRecordFile(RecordFile*& file, std::string_view name, RecordFileAccess access) {
  ResetStatus();
  std::unique_ptr<RecordFile> pair(new (std::nothrow) RecordFile);
  if (!pair) return void(Fail(kNoMemoryAtOpen));
  pair->readOnly = access == RecordFileAccess::kRead;
  const RecordFileNames names = SplitRecordFileName(name);
  DosPrepareHandle(pair->dataFile, WithExtension(names.dataBase, DataExtension()));
  DosPrepareHandle(pair->indexFile, WithExtension(names.indexBase, IndexExtension()));
  // Locked before its header is read: a writer at work may have it half-written.
  if (!OpenLocked(pair->dataFile, access)) return;

  uint8_t header[kDataHeaderSize];
  if (!DosReadAt(pair->dataFile, 0, kDataHeaderSize, header)) {
    Fail(dbError == kShortRead ? static_cast<uint16_t>(kDataFileDamaged) : dbError);
    return Abandon(pair.get(), false);
  }
  const int indexCount = header[16];
  if (indexCount > kMaxIndexes) {
    Fail(kBadIndexCountInFile);
    return Abandon(pair.get(), false);
  }
  try {
    pair->sections.resize(static_cast<size_t>(indexCount) + 1);
  } catch (const std::bad_alloc&) {
    Fail(kNoMemoryForSectionsAtOpen);
    return Abandon(pair.get(), false);
  }
  pair->indexCount = static_cast<uint8_t>(indexCount);
  SectionHeader& data = pair->sections[0];
  data.freeHead = LoadInt32(header + 0);
  data.freeCount = LoadInt32(header + 4);
  data.slotsUsed = LoadInt32(header + 8);
  data.slotSize = LoadInt32(header + 12);
  const bool closedProperly = header[kDataHeaderOpenFlagOffset] == 0;
  if (!DataHeaderPossible(data) || !DataFileHoldsItsSlots(pair->dataFile, data, closedProperly)) {
    if (dbOk) Fail(kDataFileDamaged);
    return Abandon(pair.get(), false);
  }

  if (indexCount > 0 && !OpenLocked(pair->indexFile, access)) {
    // A read-only or locked index is not damaged: a rebuild would not help.
    if (dbError != kEngineTooManyOpenFiles && dbError != dos::kAccessDenied &&
        dbError != dos::kWriteProtected && dbError != dos::kSharingViolation)
      Fail(kIndexDamagedOrMissing);
    return Abandon(pair.get(), false);
  }
  uint32_t indexFileSize = 0;
  if (indexCount > 0 && (!DosFileSize(pair->indexFile, indexFileSize) ||
                         !ReadIndexHeaders(pair.get(), indexFileSize) ||
                         !IndexFileHoldsItsFrames(pair.get(), indexFileSize)))
    return Abandon(pair.get(), false);
  if (!closedProperly) {
    Fail(kIndexDamagedOrMissing);
    return Abandon(pair.get(), false);
  }

  pair->modified = 0;
  pair->cacheId = nextCacheId++;
  RecordFile* opened = pair.get();
  if (!Register(pair, kNoMemoryAtOpen)) return Abandon(opened, false);
  file = opened;
}

void CheckRecordFileFree(std::string_view name) {
  ResetStatus();
  const RecordFileNames names = SplitRecordFileName(name);
  for (const std::string& path : {WithExtension(names.dataBase, DataExtension()),
                                  WithExtension(names.indexBase, IndexExtension())}) {
    DosFileHandle file;
    DosPrepareHandle(file, path);
    if (!DosOpen(file)) {
      ResetStatus();  // a file that cannot be opened is the tool's own finding
      continue;
    }
    const bool held = !DosLock(file, FileLock::kExclusive) && dbError == dos::kSharingViolation;
    DosClose(file);
    ResetStatus();
    if (held) return void(Fail(dos::kSharingViolation));
  }
}

void CloseRecordFile(RecordFile*& file) {
  ResetStatus();
  const auto found = FindOpen(file);
  if (found == openFiles.end()) return void(Fail(kCloseOfUnopenedFile));
  // A diskette that was taken out: keep a pair with changes open so the user can
  // put it back and close again. A pair without changes since it was opened or
  // flushed has nothing to write, not even its header, which says "closed" already.
  if (file->modified) {
    if (!DosExists(file->dataFile.name) && dbError == kDriveNotReady) return;
    if (file->indexCount > 0 && !DosExists(file->indexFile.name) && dbError == kDriveNotReady) return;
    ResetStatus();
  }

  std::unique_ptr<RecordFile> pair = std::move(*found);
  openFiles.erase(found);
  bool ok = WriteHeldSlots(file);
  if (file->indexCount > 0) {
    ok = FlushPages(file, true) && ok;
    ok = WriteChangedIndexHeaders(file) && ok;
    ok = DosClose(file->indexFile) && ok;
  }
  ok = (!file->modified || WriteDataHeader(file, ok ? 0 : 1)) && ok;
  ok = DosClose(file->dataFile) && ok;
  file = nullptr;
  ResetStatus();
  if (!ok) Fail(kCloseFailed);
}

void FlushRecordFile(RecordFile* file) {
  ResetStatus();
  FlushPairs({&file, 1});
}

void FlushAllRecordFiles() {
  ResetStatus();
  std::vector<RecordFile*> files;
  for (const auto& open : openFiles) files.push_back(open.get());
  FlushPairs(files);
}

bool IsRecordFileOpen(const RecordFile* file) { return file != nullptr && FindOpen(file) != openFiles.end(); }

int32_t RecordLength(const RecordFile* file) { return file->sections[0].slotSize; }

int IndexCount(const RecordFile* file) { return file->indexCount; }

int32_t RecordsInUse(const RecordFile* file) {
  return file->sections[0].slotsUsed - file->sections[0].freeCount;
}

int32_t RecordSlots(const RecordFile* file) { return file->sections[0].slotsUsed; }

void InsertRecord(RecordFile* file, int32_t& recordNumber, const void* record) {
  ResetStatus();
  if (!MarkModified(file) || !AllocateSlot(file, recordNumber)) return;
  SectionHeader& s = file->sections[0];
  if (s.fromFreeChain) {
    WriteSlot(file, recordNumber, record);
    return;
  }
  if (AppendSlot(file, recordNumber, record)) return;
  --s.slotsUsed;
  const uint16_t code = dbError;  // the write's failure is the one reported
  CutDataFileAt(file, SlotPosition(file, recordNumber));
  Fail(code);
}

void ReadRecord(RecordFile* file, int32_t recordNumber, void* record) {
  ResetStatus();
  ReadSlot(file, recordNumber, record);
}

void ReadRecords(RecordFile* file, int32_t first, int32_t count, void* records) {
  ResetStatus();
  auto* bytes = static_cast<uint8_t*>(records);
  const auto length = static_cast<uint32_t>(file->sections[0].slotSize);
  if (file->heldAppends.empty() && file->heldLinks.empty()) {
    DosReadAt(file->dataFile, SlotPosition(file, first), length * static_cast<uint32_t>(count), bytes);
    return;
  }
  for (int32_t i = 0; i < count; ++i)
    if (!ReadSlot(file, first + i, bytes + static_cast<std::size_t>(i) * length)) return;
}

void WriteRecord(RecordFile* file, int32_t recordNumber, const void* record) {
  ResetStatus();
  if (recordNumber == 0) return void(Fail(kWriteOfRecordZero));
  if (!MarkModified(file)) return;
  WriteSlot(file, recordNumber, record);
}

void FreeRecord(RecordFile* file, int32_t recordNumber) {
  ResetStatus();
  if (recordNumber == 0) return void(Fail(kFreeOfRecordZero));
  if (!MarkModified(file)) return;
  SectionHeader& s = file->sections[0];
  if (!HoldSlotLink(file, recordNumber, s.freeHead)) return;
  s.freeHead = recordNumber;
  ++s.freeCount;
  s.headerDirty = 1;
}

void BeginRecordBatch(RecordFile* file) {
  ResetStatus();
  file->inBatch = true;
}

void EndRecordBatch(RecordFile* file) {
  ResetStatus();
  file->inBatch = false;
  WriteHeldSlots(file);
}

}  // namespace karto
