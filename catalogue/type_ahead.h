// Type-ahead: the letters a user types in a browsing view to jump to the first
// entry of an index that starts with them. Shared by the catalogue's views and the
// file manager, so it lives beside the indexes it searches.
#pragma once

#include <cstdint>
#include <string>

#include "engine/record_file.h"

namespace karto {

inline constexpr std::size_t kTypeAheadMax = 5;

// a..z to A..Z and ä ö ü to Ä Ö Ü; every other character (ß too) stays.
uint8_t FoldTypeAheadChar(uint8_t ch);

// What one key did to the buffer.
enum class TypeAheadEdit {
  kIgnored,   // not a type-ahead key: the caller handles it
  kChanged,   // a character appended or the last one removed (also on an empty buffer)
  kRejected,  // an accepted character while the buffer is full: nothing changes
};
// Applies a key to buffer: backspace removes the last character, an accepted
// character (A..Z, Ä Ö Ü, digits; "0" only with zeroAccepted) after folding is
// appended while the buffer holds fewer than kTypeAheadMax.
TypeAheadEdit ApplyTypeAheadKey(std::string& buffer, uint8_t key, bool zeroAccepted);

enum class TypeAheadResult {
  kFound,     // the index stands on the first entry that starts with the buffer
  kNotFound,  // none does: the index is back on the current entry (currentKey with
              // currentRecord, so among equal keys on that very entry) and the buffer
              // has lost its last character, so it never holds a dead prefix
  kFailed,    // an engine failure (dbError holds it); the position is undefined
};
// Positions the index on the first entry whose key starts with buffer; an empty
// buffer matches the first entry. recordNumber and key take the entry the index
// stands on afterwards. The caller has selected the table.
TypeAheadResult LookUpTypeAhead(RecordFile* table, int index, std::string& buffer,
                                const std::string& currentKey, int32_t currentRecord,
                                int32_t& recordNumber, std::string& key);

// The position (from 1) of the entry (key, recordNumber) in the index, which tells
// no positions: counted from the start, equal keys told apart by their record
// numbers. The index stands on that entry afterwards. 0 when the entry is not
// there or the walk fails (dbError holds why).
int32_t CountEntryPosition(RecordFile* table, int index, const std::string& key, int32_t recordNumber);

}  // namespace karto
