#include "catalogue/index_builder.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/btree.h"
#include "engine/status.h"
#include "platform/dos.h"

namespace karto {

bool IndexBuilder::Begin(RecordFile* table, int index) {
  table_ = table;
  index_ = index;
  batch_.Clear();
  added_ = 0;
  direct_ = false;
  firstFailure_ = 0;
  refused_.clear();
  runs_.reset();
  // One batch's room at once: growing by doubling would hold the old and the new
  // room at the same time. Pages never written are not taken from the system.
  Reserve(runLimit_);
  ResetStatus();
  // An empty index stays untouched, so a catalogue nobody changed stays clean.
  if (IndexEntryCount(table, index) > 0) ClearIndex(table, index);
  return dbOk;
}

void IndexBuilder::Reserve(size_t count) { batch_.Reserve(std::min(count, runLimit_)); }

void IndexBuilder::Add(std::string_view key, int32_t recordNumber) {
  ++added_;
  if (direct_) {
    InsertDirectly(key, recordNumber);
    return;
  }
  if ((batch_.size() >= runLimit_ || batch_.Bytes() >= kMemoryBudget) && !Spill()) {
    GoDirect();
    InsertDirectly(key, recordNumber);
    return;
  }
  try {
    batch_.Add(key, recordNumber);
  } catch (const std::bad_alloc&) {
    GoDirect();
    InsertDirectly(key, recordNumber);
  }
}

std::string IndexBuilder::SpillDirectory() const {
  if (!spillDirectory_.empty()) return spillDirectory_;
  const char* temporary = std::getenv("TMPDIR");
  return temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
}

bool IndexBuilder::Spill() {
  try {
    if (!runs_) {
      auto runs = std::make_unique<RunFile>();
      if (!runs->Open(SpillDirectory())) return false;
      runs_ = std::move(runs);
    }
    batch_.Sort();
    if (!runs_->Append(batch_)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  batch_.Clear();
  return true;
}

void IndexBuilder::GoDirect() {
  direct_ = true;
  if (runs_ && runs_->StartMerge(64 << 10))
    for (Entry entry; runs_->Next(entry);) InsertDirectly(entry.key.text(), entry.recordNumber);
  // A run that cannot be read back is lost to the index: the build fails.
  if (runs_ && runs_->failed() && firstFailure_ == 0) firstFailure_ = dos::kReadFault;
  runs_.reset();
  for (size_t i = 0; i < batch_.size(); ++i) {
    const Entry entry = batch_.At(i);
    InsertDirectly(entry.key.text(), entry.recordNumber);
  }
  batch_.Release();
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
  if (batch_.empty() && !runs_) return true;
  // Record numbers order equal keys in every index, so that in one without
  // duplicates the first of them is the one with the smallest record number.
  try {
    batch_.Sort();
  } catch (const std::bad_alloc&) {
    GoDirect();
    return FinishDirectly(duplicate);
  }
  // With runs spilled, the last batch is merged with them from memory; its sort's
  // room goes, and the runs are read back in pieces that together take a quarter
  // of the memory budget.
  batch_.ReleaseSortRoom();
  const bool merging = runs_ != nullptr;
  if (merging && !runs_->StartMerge(kMemoryBudget / 4 / std::max<size_t>(runs_->RunCount(), 1))) {
    runs_.reset();
    return Fail(dos::kReadFault);
  }
  const bool skipEqual = table_->sections[index_].allowDuplicates == 0 && duplicate;
  size_t at = 0;
  Entry current{}, previous{}, fromRuns{}, fromBatch{};
  bool first = true;
  bool runsHave = merging && runs_->Next(fromRuns);
  bool batchHas = at < batch_.size();
  if (batchHas) fromBatch = batch_.At(at++);
  const auto nextSorted = [&](Entry& entry) {
    if (!runsHave && !batchHas) return false;
    if (batchHas && (!runsHave || EntryBefore(fromBatch, fromRuns))) {
      entry = fromBatch;
      batchHas = at < batch_.size();
      if (batchHas) fromBatch = batch_.At(at++);
    } else {
      entry = fromRuns;
      runsHave = runs_->Next(fromRuns);
    }
    return true;
  };
  BuildIndex(table_, index_, [&](int32_t& recordNumber, std::string_view& key) {
    // Sorted, equal keys stand side by side: every one after the first is refused.
    while (nextSorted(current)) {
      if (skipEqual) {
        const bool equal = !first && CompareKeys(current.key.bytes, previous.key.bytes) == 0;
        previous = current;
        first = false;
        if (equal) {
          duplicate(current.key.text(), current.recordNumber);
          continue;
        }
      }
      recordNumber = current.recordNumber;
      key = std::string_view(reinterpret_cast<const char*>(current.key.bytes + 1), current.key.length());
      return true;
    }
    return false;
  });
  const bool readFailed = merging && runs_->failed();
  runs_.reset();
  batch_.Release();
  // A run that could not be read back leaves an index short of entries: it goes.
  if (readFailed) {
    if (dbOk) ClearIndex(table_, index_);
    return Fail(dos::kReadFault);
  }
  return dbOk;
}

}  // namespace karto
