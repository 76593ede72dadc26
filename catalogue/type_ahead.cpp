/*
 * Edits a short search text key by key and moves an index to the first entry that starts with it.
 * A lookup that finds nothing shortens the text again and returns the index to the entry it was
 * given. Results of the engine calls come through dbOk, which is tested after each step.
 */
#include "catalogue/type_ahead.h"

#include "engine/btree.h"
#include "engine/status.h"
#include "platform/cp437.h"

namespace karto {

namespace {

constexpr uint8_t kBackspace = 8;

// Expects a folded character: a small letter given directly would be refused.
bool Accepted(uint8_t folded, bool zeroAccepted) {
  if (folded >= 'A' && folded <= 'Z') return true;
  if (folded == cp437::kCapitalAe || folded == cp437::kCapitalOe || folded == cp437::kCapitalUe)
    return true;
  if (folded == '0') return zeroAccepted;
  return folded >= '1' && folded <= '9';
}

}  // namespace

uint8_t FoldTypeAheadChar(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 'a' + 'A');
  if (ch == cp437::kSmallAe) return cp437::kCapitalAe;
  if (ch == cp437::kSmallOe) return cp437::kCapitalOe;
  if (ch == cp437::kSmallUe) return cp437::kCapitalUe;
  return ch;
}

TypeAheadEdit ApplyTypeAheadKey(std::string& buffer, uint8_t key, bool zeroAccepted) {
  if (key == kBackspace) {
    if (!buffer.empty()) buffer.pop_back();
    return TypeAheadEdit::kChanged;
  }
  const uint8_t folded = FoldTypeAheadChar(key);
  if (!Accepted(folded, zeroAccepted)) return TypeAheadEdit::kIgnored;
  // Tested after Accepted, so a key that is no type-ahead key stays kIgnored even when the buffer
  // is full.
  if (buffer.size() >= kTypeAheadMax) return TypeAheadEdit::kRejected;
  buffer.push_back(static_cast<char>(folded));
  return TypeAheadEdit::kChanged;
}

TypeAheadResult LookUpTypeAhead(RecordFile* table, int index, std::string& buffer,
                                const std::string& currentKey, int32_t currentRecord,
                                int32_t& recordNumber, std::string& key) {
  if (buffer.empty()) {
    RewindIndex(table, index);
    if (dbOk) NextEntry(table, index, recordNumber, key);
    return dbOk ? TypeAheadResult::kFound : TypeAheadResult::kFailed;
  }
  // The search overwrites its key argument with the key it hit, so it works on a copy and the
  // buffer stays as typed.
  std::string found = buffer;
  FindKeyAtLeast(table, index, recordNumber, found);
  // The hit may lie beyond the prefix: for "AB" among AA and AC the search gives AC, whose first
  // two characters differ, so no entry starts with "AB".
  if (dbOk && found.compare(0, buffer.size(), buffer) == 0) {
    key = found;
    return TypeAheadResult::kFound;
  }
  if (FailedBeyondNothingFound()) return TypeAheadResult::kFailed;
  // Back to the very entry the view shows: by its key alone the index would stand on
  // the first of several equal keys, another record than the view's.
  recordNumber = currentRecord;
  key = currentKey;
  // Direction 0 accepts the exact entry only; a neighbour would silently move the view.
  FindNearestKey(table, index, recordNumber, key, 0);
  if (!dbOk) return TypeAheadResult::kFailed;
  buffer.pop_back();
  return TypeAheadResult::kNotFound;
}

// Costs one engine step per entry passed. With the entries (A, 3), (B, 4), (B, 9), asking for (B,
// 9) gives 3; the key alone would stop at 2.
int32_t CountEntryPosition(RecordFile* table, int index, const std::string& key, int32_t recordNumber) {
  RewindIndex(table, index);
  int32_t position = 0;
  int32_t number = 0;
  std::string entryKey;
  while (dbOk) {
    NextEntry(table, index, number, entryKey);
    if (!dbOk) return 0;
    ++position;
    if (number == recordNumber && entryKey == key) return position;
  }
  return 0;
}

}  // namespace karto
