// The engine's status: every public engine operation resets it and leaves the
// outcome in dbOk/dbError, so callers test dbOk after each call and show dbError
// with the catalogue's text table. The engine itself never shows anything.
#pragma once

#include <cstdint>

namespace karto {

extern bool dbOk;
extern uint16_t dbError;

// Engine codes. DOS and run-time codes (1..162) share the same number space.
enum EngineCode : uint16_t {
  kEnginePathNotFound = 9900,
  kEngineTooManyOpenFiles = 9901,
  kEngineFileNotFound = 9903,
  kEngineInvalidHandle = 9904,
  kTooFewPageBuffers = 10000,
  kIndexDamagedOrMissing = 10010,
  kRecordLengthTooSmall = 10020,
  kNoMemoryForSectionsAtOpen = 10030,
  kNoMemoryForSectionsAtCreate = 10040,
  kBadIndexCountAtCreate = 10050,
  kBadKeyLengthAtCreate = 10055,
  kBadIndexCountInFile = 10060,
  kDataFileDamaged = 10065,  // impossible data header or record free chain
  kShortRead = 10070,
  kShortWrite = 10075,
  kCloseOfUnopenedFile = 10080,
  kNoMemoryForDescriptor = 10090,
  kNoMemoryAtOpen = 10100,
  kDriveNotReady = 10110,
  kBadPageSize = 10120,
  kKeyTooLong = 10125,
  kWriteOfRecordZero = 10130,
  kFreeOfRecordZero = 10135,
  kOtherDosError = 10140,
  kIndexPageDamaged = 10150,  // a page or page chain that no sound index can hold
  kCloseFailed = 10160,
  kBadIndexEntryCount = 10167,
  kBadIndexFindKeyBelow = 10168,
  kBadIndexFindNearest = 10170,
  kBadIndexRewind = 10171,
  kBadIndexNext = 10172,
  kBadIndexPrevious = 10173,
  kBadIndexFindExact = 10174,
  kBadIndexFindAtLeast = 10175,
  kBadIndexEntryExists = 10176,
  kBadIndexFindAfter = 10177,
  kBadIndexInsert = 10178,
  kBadIndexDelete = 10179,
  kKeyNotFound = 10200,
  kNoKeyAtLeast = 10210,
  kDeleteKeyNotFound = 10220,
  kDuplicateKey = 10230,
  kNoKeyAfter = 10240,
  kNoKeyBelow = 10245,
  kEndOfIndex = 10250,
  kNextNotAllowed = 10255,
  kStartOfIndex = 10260,
  kPreviousNotAllowed = 10265,
  kNoNearestKey = 10270,
  // The rebuild of a pair (catalogue/rebuild_file.h).
  kNoUsableSaveFile = 10410,
  kNoRebuildBuffers = 10411,
  kRecordLengthTooLarge = 10412,
  kNoCopyBuffer = 10420,
};

// Sets dbOk and clears dbError; the first step of every public operation.
void ResetStatus();
// Records a failure; always returns false so callers can `return Fail(code);`.
bool Fail(uint16_t code);

// What kind of failure dbError is (the numbers are the classes' own).
enum class FailureClass : int {
  kNone = 0,
  kNothingFound = 1,  // an expected outcome: no such file, key or entry
  kDriveNotReady = 2,
  kSerious = 4,       // a damaged or unusable file, no memory
  kOther = 99,
};
FailureClass ErrorClass();
// The last operation failed, and by more than finding nothing: the views show
// these and take "nothing found" as an answer.
inline bool FailedBeyondNothingFound() {
  return !dbOk && ErrorClass() > FailureClass::kNothingFound;
}

}  // namespace karto
