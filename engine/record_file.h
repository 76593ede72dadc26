// Record data files with their index files: the descriptor of an open pair, the
// engine's set-up and exit handling, and the operations on pairs and records.
//
// A data file is a sequence of fixed-length slots: slot 0 is the header, slots 1..
// hold records; freed records form a chain through their first 4 bytes. Records in
// use carry 0 there, which is what lets a direct scan tell them from free ones.
//
// One writer at a time: a pair created or opened for writing holds an exclusive
// advisory lock on both its files until it is closed (or the program ends, however
// it ends), a pair opened for reading a shared one. A pair whose files another
// program holds in the way is refused with dos::kSharingViolation before anything
// of it is read, cut or changed; readers thus never see a writer's half-done work.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/dos_file.h"

namespace karto {

inline constexpr int kMaxIndexes = 10;
inline constexpr int kMinRecordLength = 21;
inline constexpr int kDataHeaderSize = 21;
// Fields of the data header that tools outside the engine read or set on a pair
// that is not open (the rebuild): the record length (4 bytes) and the openFlag
// (1 byte, not 0 while the pair is open or was not closed properly).
inline constexpr int kDataHeaderRecordLengthOffset = 12;
inline constexpr int kDataHeaderOpenFlagOffset = 20;
inline constexpr int kMaxPathDepth = 8;

struct KeyDescriptor {
  uint8_t keyLength = 0;        // 1..30
  uint8_t allowDuplicates = 0;  // 1 = equal keys may be stored
};

struct PathEntry {
  int32_t page = 0;
  uint8_t item = 0;  // 0 = before the first item of the page
};

// In-memory state of the data file (section 0) or of one index.
struct SectionHeader {
  int32_t entryCount = 0;
  int32_t freeHead = -1;
  int32_t freeCount = 0;
  int32_t slotsUsed = 0;
  int32_t slotSize = 0;  // record length or page size
  int32_t rootPage = 0;
  uint8_t allowDuplicates = 0;
  uint8_t headerDirty = 0;
  uint8_t fromFreeChain = 0;
  uint8_t resyncAllowed = 0;
  uint8_t positionValid = 0;
  uint8_t keyLength = 0;
  int32_t frameOffset = 0;
  std::array<PathEntry, kMaxPathDepth> path{};
  uint8_t pathDepth = 0;
};

enum class RecordFileAccess : uint8_t { kWrite, kRead };

struct RecordFile {
  DosFileHandle dataFile;
  DosFileHandle indexFile;
  uint8_t indexCount = 0;
  int32_t frameSize = 0;
  int32_t frameCount = 0;
  std::vector<SectionHeader> sections;  // [0] data file, [k] index k
  uint8_t modified = 0;
  bool readOnly = false;  // opened for reading: every change fails with kAccessDenied
  uint32_t cacheId = 0;  // tells the pages of this pair apart in the page cache
  int32_t cachedPages = 0;  // buffers of the page cache that hold its pages
  // Data-file writes held back (engine/held_writes.h): appended slots from
  // heldFirst on, and free-chain links by slot.
  std::vector<uint8_t> heldAppends;
  int32_t heldFirst = 0;
  bool inBatch = false;
  std::unordered_map<int32_t, int32_t> heldLinks;
};

// ---- Set-up and shut-down ----
void InitRecordEngine();
// The exit handler: closes every open pair, keeps the first failure in dbError.
void CloseAllRecordFiles();

// ---- File names ----
// Extensions given to data and index base names (initially "WB" and "WD").
void SetRecordFileExtensions(std::string_view dataExtension, std::string_view indexExtension);
const std::string& DataExtension();
const std::string& IndexExtension();
struct RecordFileNames {
  std::string dataBase, indexBase, workBase;  // without extensions
};
// Blanks removed, split at ";": "DATA;INDEX;WORK"; missing parts are the data base.
RecordFileNames SplitRecordFileName(std::string_view name);
// Replaces the extension of the last component, or appends one.
std::string WithExtension(std::string_view base, std::string_view extension);

// ---- Pairs ----
void CreateRecordFile(RecordFile*& file, std::string_view name, int32_t recordLength,
                      int indexCount, std::span<const KeyDescriptor> keys);
void OpenRecordFile(RecordFile*& file, std::string_view name,
                    RecordFileAccess access = RecordFileAccess::kWrite);
// Fails with dos::kSharingViolation while another program holds the pair (a lock on
// its data or index file that a writer would meet); otherwise leaves dbOk. For
// tools that work on a pair's files without opening it (the rebuild).
void CheckRecordFileFree(std::string_view name);
void CloseRecordFile(RecordFile*& file);
void FlushRecordFile(RecordFile* file);
void FlushAllRecordFiles();
bool IsRecordFileOpen(const RecordFile* file);
int32_t RecordLength(const RecordFile* file);
int IndexCount(const RecordFile* file);
int32_t RecordsInUse(const RecordFile* file);
// Record slots of the data file, in use or free (the highest record number).
int32_t RecordSlots(const RecordFile* file);

// ---- Records (buffers of the file's record length) ----
void InsertRecord(RecordFile* file, int32_t& recordNumber, const void* record);
void ReadRecord(RecordFile* file, int32_t recordNumber, void* record);
// `count` consecutive records from `first` (all of them slots of the file) into
// records, count times the record length: one read when nothing of the pair is
// held, record by record as ReadRecord reads otherwise. For scans of many records.
void ReadRecords(RecordFile* file, int32_t first, int32_t count, void* records);
void WriteRecord(RecordFile* file, int32_t recordNumber, const void* record);
void FreeRecord(RecordFile* file, int32_t recordNumber);

// ---- Batches ----
// A batch is a run of changes the program makes as one step (the files of one
// directory, the deletion of a diskette). Inside it the engine gathers the records
// appended at the end and holds the free-chain links of deletions, to write them
// with few system calls when the batch ends (or at a flush or close). Every
// operation of the pair sees them meanwhile, and a full disk is still met by the
// insert that appends. A program killed inside a batch loses what it held: the
// pair then needs the rebuild, which recovers the records written before.
void BeginRecordBatch(RecordFile* file);
// Writes what the batch held; a failure is reported here and leaves it held.
void EndRecordBatch(RecordFile* file);

// Sets the openFlag on disk before the first change since open or flush. Every
// changing operation calls it first and stops when it fails.
bool MarkModified(RecordFile* file);

}  // namespace karto
