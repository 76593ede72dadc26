// Filling a working index (a search result, a sort order) in one pass. Entries
// are added in any order; Finish sorts them in memory and has the engine build
// the index's pages left to right, which is much faster than inserting key by
// key and leaves the same keys and record numbers in the index.
//
//   IndexBuilder builder;
//   if (builder.Begin(FileTable, kFileSelectIndex)) {   // empties the index
//     builder.Add(key, recordNumber);                   // any order, any number
//     ...
//     builder.Finish();                                 // dbOk / dbError: the outcome
//   }
//
// At most 16 MB of entries are held in memory (EntryBatch, 32 bytes an entry with
// a short key): beyond it, each full batch is sorted and spilled as a run to a
// nameless temporary file, and Finish merges the runs and the last batch, which
// stays in memory, into the index. Where memory for the entries
// runs out, or the temporary file cannot be written, the builder inserts them one
// by one instead, with the same result.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/entry_batch.h"
#include "catalogue/run_file.h"
#include "engine/page_layout.h"
#include "engine/record_file.h"

namespace karto {

class IndexBuilder {
 public:
  // Empties the index and starts collecting; false (with dbError) when the index
  // cannot be emptied.
  bool Begin(RecordFile* table, int index);
  // Room for this many entries, taken at once where memory allows.
  void Reserve(size_t count);
  // One entry. Keys are cut to 30 characters as the engine cuts them; a key
  // longer than the index's key length fails the Finish with 10125.
  void Add(std::string_view key, int32_t recordNumber);
  // An entry that an index without duplicates cannot take: its key was added
  // before with a smaller record number. Called while the index is being built,
  // so it must leave the table alone.
  using DuplicateEntry = std::function<void(std::string_view key, int32_t recordNumber)>;
  // Builds the index from everything added; false with dbError when that failed
  // (the index is then empty, or holds what was inserted before a failure when
  // memory had run out). An index without duplicates refuses an equal key twice
  // (10230), unless `duplicate` is given: then the first of equal keys in
  // record-number order goes in and every other one is handed to it.
  bool Finish(const DuplicateEntry& duplicate = nullptr);
  size_t Count() const { return added_; }

  // The entries held in memory before a run is spilled (fewer where long keys
  // fill the memory first), and the host directory of the temporary file
  // ($TMPDIR, else /tmp, unless set). Set before Begin.
  void SetRunLimit(size_t entries) { runLimit_ = std::max<size_t>(entries, 1); }
  void SetSpillDirectory(std::string directory) { spillDirectory_ = std::move(directory); }
  static constexpr size_t kMemoryBudget = 16u << 20;
  static constexpr size_t kDefaultRunLimit = kMemoryBudget / EntryBatch::kEntryBytes;

 private:
  using Entry = BuilderEntry;
  bool InsertDirectly(std::string_view key, int32_t recordNumber);
  bool FinishDirectly(const DuplicateEntry& duplicate);
  // Everything collected and spilled so far goes in one by one, and so does
  // everything after it.
  void GoDirect();
  // The full batch in memory as a sorted run in the temporary file; false when
  // it could not be written.
  bool Spill();
  std::string SpillDirectory() const;

  RecordFile* table_ = nullptr;
  int index_ = 0;
  EntryBatch batch_;
  size_t added_ = 0;
  bool direct_ = false;       // memory ran out: entries go to the index at once
  uint16_t firstFailure_ = 0;  // of a direct insertion
  // Entries a direct insertion found already there (10230), for the Finish.
  std::vector<Entry> refused_;
  size_t runLimit_ = kDefaultRunLimit;
  std::string spillDirectory_;
  std::unique_ptr<RunFile> runs_;
};

}  // namespace karto
