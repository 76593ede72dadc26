// Rebuilding a record file pair: the records in use are copied densely into a new
// data file through the save file NAME.SAV, a new index file is filled with every
// record's keys, and records whose key would be a duplicate in an index without
// duplicates are taken out and dumped into the report file NAME.MSG.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/tables.h"
#include "engine/record_file.h"

namespace karto {

// Its own failures are the engine codes kNoUsableSaveFile, kNoRebuildBuffers and
// kRecordLengthTooLarge (engine/status.h).

// The key of a record for an index (max 30; empty = no entry).
using RebuildKeyFunction = std::function<std::string(const uint8_t* record, int index)>;
// Fills the new record from the old one; false when the old record is not taken.
using RebuildCopyFunction =
    std::function<bool(const uint8_t* oldRecord, uint8_t* newRecord, int32_t newLength)>;
// Called every few records and at the end of each phase: index 0 and records read
// and written during the copy phase, then index i, record number and keys taken
// for i during the key phase.
using RebuildProgress = std::function<void(int index, int32_t first, int32_t second)>;

// The copy function KARTO uses: takes a record exactly when its status is 0 and
// copies its first newLength bytes.
bool CopyRecordInUse(const uint8_t* oldRecord, uint8_t* newRecord, int32_t newLength);

// The save file NAME.SAV of the pair "DATA[;INDEX[;WORK]]".
std::string SaveFileName(std::string_view name);
// The record length in the header of a data file (or save file), if it exists and
// has one. The engine status stays.
std::optional<int32_t> DataFileRecordLength(std::string_view fileName);
// The record length in the header of the save file that an interrupted rebuild of
// the pair "DATA[;INDEX[;WORK]]" left, if there is one. The engine status stays.
std::optional<int32_t> SaveFileRecordLength(std::string_view name);

// Rebuilds the pair named "DATA[;INDEX[;WORK]]" into the layout given (its extensions,
// record length and keys); the old records are oldLength long.
// Reports through dbOk and dbError; a pair another program holds is left alone
// (dos::kSharingViolation). A failure puts the old data file back (marked as
// not closed properly, so it is rebuilt before use); a save file left by a killed
// rebuild is where the next rebuild of the same pair continues from.
void RebuildRecordFile(std::string_view name, const TableLayout& layout, int32_t oldLength,
                       const RebuildKeyFunction& keyOf, const RebuildCopyFunction& copy,
                       const RebuildProgress& progress = nullptr);

}  // namespace karto
