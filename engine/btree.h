// The B-tree indexes of a pair: lookups, changes and the one sequential position
// every index has. Keys are CP437 strings of up to 30 characters (longer ones are
// cut); an index with duplicates orders equal keys by record number.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/record_file.h"

namespace karto {

// ---- Lookups ----
// The entry with exactly this key; with duplicates the smallest record number.
void FindExactKey(RecordFile* file, int index, int32_t& recordNumber, std::string_view key);
// The first entry whose key is not less than `key`; returns its key and record.
void FindKeyAtLeast(RecordFile* file, int index, int32_t& recordNumber, std::string& key);
// Whether exactly this (key, record number) entry is stored; keeps the position.
bool KeyEntryExists(RecordFile* file, int index, int32_t recordNumber, std::string_view key);
int32_t IndexEntryCount(RecordFile* file, int index);

// ---- Changes (each invalidates the index's position) ----
void InsertKey(RecordFile* file, int index, int32_t recordNumber, std::string_view key);
void DeleteKey(RecordFile* file, int index, int32_t recordNumber, std::string_view key);
void ClearIndex(RecordFile* file, int index);

// ---- Bulk building ----
// Gives the next entry for BuildIndex; false after the last.
using NextIndexEntry = std::function<bool(int32_t& recordNumber, std::string_view& key)>;
// Fills an empty index (as ClearIndex leaves it) from entries given in entry order
// (key order; with duplicates, equal keys by record number), building its pages
// left to right instead of inserting key by key. The index then holds the same
// entries as after inserting them one by one, in full pages. An entry out of order
// or repeated fails with 10230, a key too long with 10125, an index that is not
// empty with 10178; after a failure the index is empty.
void BuildIndex(RecordFile* file, int index, const NextIndexEntry& next);

// ---- Sequential access ----
void RewindIndex(RecordFile* file, int index);
void NextEntry(RecordFile* file, int index, int32_t& recordNumber, std::string& key);
void PreviousEntry(RecordFile* file, int index, int32_t& recordNumber, std::string& key);
// The entry equal to (key, record number); else the next greater (direction > 0),
// the next smaller (direction < 0), or a failure (direction 0).
void FindNearestKey(RecordFile* file, int index, int32_t& recordNumber, std::string& key, int direction);
// The first entry whose key is greater than `key`, passing over all equal ones.
void FindKeyAfter(RecordFile* file, int index, int32_t& recordNumber, std::string& key);
// The last entry whose key is less than `key`.
void FindKeyBelow(RecordFile* file, int index, int32_t& recordNumber, std::string& key);

}  // namespace karto
