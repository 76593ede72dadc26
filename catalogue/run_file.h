// Sorted runs of index entries kept in a temporary file while an index is built
// from more entries than the builder may hold in memory, and the merge that
// reads them back in entry order. The file never has a name (O_TMPFILE, or a
// name removed at once), so it goes away on every way out, a killed program too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/page_layout.h"

namespace karto {

struct BuilderEntry {
  StoredKey key;
  int32_t recordNumber;
};
// Entry order: by key, equal keys by record number.
bool EntryBefore(const BuilderEntry& a, const BuilderEntry& b);

class RunFile {
 public:
  RunFile() = default;
  ~RunFile();
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;

  // Opens the nameless file in the host directory; false when that cannot be done.
  bool Open(const std::string& directory);
  // Appends one run, sorted by EntryBefore; false when it could not be written.
  bool Append(const std::vector<BuilderEntry>& run);
  size_t RunCount() const { return runs_.size(); }

  // Starts the merge of all runs, reading each in pieces of `bufferEntries`.
  bool StartMerge(size_t bufferEntries);
  // The next entry of the merge; false after the last one or when a read failed
  // (then failed() is true).
  bool Next(BuilderEntry& entry);
  bool failed() const { return failed_; }

 private:
  struct Run {
    uint64_t next = 0, end = 0;  // entry positions in the file
    std::vector<BuilderEntry> buffer;
    size_t at = 0;
  };
  bool Refill(Run& run);

  int fd_ = -1;
  uint64_t written_ = 0;  // entries in the file
  std::vector<Run> runs_;
  std::vector<size_t> heap_;  // runs with entries left, the smallest head first
  size_t bufferEntries_ = 0;
  bool failed_ = false;
};

}  // namespace karto
