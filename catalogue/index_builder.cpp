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
  refused_.clear();
  ResetStatus();
  // An empty index stays untouched, so a catalogue nobody changed stays clean.
  if (IndexEntryCount(table, index) > 0) ClearIndex(table, index);
  return dbOk;
}

void IndexBuilder::Reserve(size_t count) {
  try {
    entries_.reserve(count);
  } catch (const std::bad_alloc&) {
    // The entries then grow as they come, or go in directly.
  }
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
    for (const Entry& entry : entries_) InsertDirectly(entry.key.text(), entry.recordNumber);
    std::vector<Entry>().swap(entries_);
    InsertDirectly(key, recordNumber);
  }
}

bool IndexBuilder::InsertDirectly(std::string_view key, int32_t recordNumber) {
  if (firstFailure_ != 0) return false;
  InsertKey(table_, index_, recordNumber, key);
  if (dbOk) return true;
  if (dbError != kDuplicateKey) return firstFailure_ = dbError, false;
  // Entries come in record-number order, so the one already there is the first.
  try {
    refused_.push_back({StoredKey::From(key), recordNumber});
  } catch (const std::bad_alloc&) {
    firstFailure_ = kDuplicateKey;
  }
  return false;
}

bool IndexBuilder::FinishDirectly(const DuplicateEntry& duplicate) {
  if (firstFailure_ == 0 && !refused_.empty() && !duplicate) firstFailure_ = kDuplicateKey;
  if (firstFailure_ != 0) return Fail(firstFailure_);
  for (const Entry& entry : refused_) duplicate(entry.key.text(), entry.recordNumber);
  std::vector<Entry>().swap(refused_);
  return true;
}

bool IndexBuilder::Finish(const DuplicateEntry& duplicate) {
  ResetStatus();
  if (direct_) return FinishDirectly(duplicate);
  if (entries_.empty()) return true;
  // Record numbers order equal keys in every index, so that in one without
  // duplicates the first of them is the one with the smallest record number.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return CompareEntries(a.key.bytes, a.recordNumber, b.key.bytes, b.recordNumber, true) < 0;
  });
  const bool skipEqual = table_->sections[index_].allowDuplicates == 0 && duplicate;
  size_t at = 0;
  BuildIndex(table_, index_, [&](int32_t& recordNumber, std::string_view& key) {
    // Sorted, equal keys stand side by side: every one after the first is refused.
    for (; at < entries_.size(); ++at) {
      const Entry& entry = entries_[at];
      if (skipEqual && at > 0 && CompareKeys(entry.key.bytes, entries_[at - 1].key.bytes) == 0) {
        duplicate(entry.key.text(), entry.recordNumber);
        continue;
      }
      recordNumber = entry.recordNumber;
      key = std::string_view(reinterpret_cast<const char*>(entry.key.bytes + 1), entry.key.length());
      ++at;
      return true;
    }
    return false;
  });
  std::vector<Entry>().swap(entries_);
  return dbOk;
}

}  // namespace karto
