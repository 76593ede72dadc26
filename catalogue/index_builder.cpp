/*
 * Collects keys with their record numbers and hands them to the engine in sorted order, or inserts
 * them singly once memory has run out. Begin must come before Add, and Finish gives the outcome of
 * both routes.
 */
#include "catalogue/index_builder.h"

#include <algorithm>
#include <new>

#include "engine/btree.h"
#include "engine/status.h"

namespace karto {

bool IndexBuilder::Begin(RecordFile* table, int index) {
  table_ = table;
  index_ = index;
  entries_.clear();
  added_ = 0;
  direct_ = false;
  firstFailure_ = 0;
  ResetStatus();
  // An empty index stays untouched, so a catalogue nobody changed stays clean.
  if (IndexEntryCount(table, index) > 0) ClearIndex(table, index);
  return dbOk;
}

void IndexBuilder::Add(std::string_view key, int32_t recordNumber) {
  ++added_;
  if (direct_) {
    InsertDirectly(key, recordNumber);
    return;
  }
  try {
    entries_.push_back({StoredKey::From(key), recordNumber});
  } catch (const std::bad_alloc&) {
    // What was collected goes in one by one, and so does everything after it.
    direct_ = true;
    // A failed push_back leaves the collected entries intact, so they go in first, in the order
    // they were added.
    for (const Entry& entry : entries_) InsertDirectly(entry.key.text(), entry.recordNumber);
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<Entry>().swap(entries_);
    InsertDirectly(key, recordNumber);
  }
}

bool IndexBuilder::InsertDirectly(std::string_view key, int32_t recordNumber) {
  // After one failure nothing more is inserted, so the first code survives until Finish.
  if (firstFailure_ != 0) return false;
  InsertKey(table_, index_, recordNumber, key);
  if (!dbOk) firstFailure_ = dbError;
  return dbOk;
}

bool IndexBuilder::Finish() {
  ResetStatus();
  if (direct_) return firstFailure_ == 0 || Fail(firstFailure_);
  if (entries_.empty()) return true;
  const bool duplicates = table_->sections[index_].allowDuplicates != 0;
  std::stable_sort(entries_.begin(), entries_.end(), [duplicates](const Entry& a, const Entry& b) {
    return CompareEntries(a.key.bytes, a.recordNumber, b.key.bytes, b.recordNumber, duplicates) < 0;
  });
  size_t at = 0;
  // BuildIndex pulls one entry per call until false. The key is a view into entries_, which
  // therefore must stay unchanged until the build returns.
  BuildIndex(table_, index_, [this, &at](int32_t& recordNumber, std::string_view& key) {
    if (at == entries_.size()) return false;
    const Entry& entry = entries_[at++];
    recordNumber = entry.recordNumber;
    key = std::string_view(reinterpret_cast<const char*>(entry.key.bytes + 1), entry.key.length());
    return true;
  });
  std::vector<Entry>().swap(entries_);
  return dbOk;
}

}  // namespace karto
