// Sorted runs of index entries kept in a temporary file while an index is built
// from more entries than the builder may hold in memory, and the merge that
// reads them back in entry order. The file never has a name (O_TMPFILE, or a
// name removed at once), so it goes away on every way out, a killed program too.
// An entry takes its key's length byte, the key and the record number: five
// bytes more than the key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/entry_batch.h"

namespace karto {

class RunFile {
 public:
  RunFile() = default;
  ~RunFile();
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;

  // Opens the nameless file in the host directory; false when that cannot be done.
  bool Open(const std::string& directory);
  // Appends the batch, sorted, as one run; false when it could not be written.
  bool Append(const EntryBatch& run);
  size_t RunCount() const { return runs_.size(); }

  // Starts the merge of all runs, reading each in pieces of `bufferBytes`.
  bool StartMerge(size_t bufferBytes);
  // The next entry of the merge; false after the last one or when a read failed
  // or gave what was never written (then failed() is true).
  bool Next(BuilderEntry& entry);
  bool failed() const { return failed_; }

 private:
  struct Run {
    uint64_t next = 0, end = 0;  // byte positions in the file
    std::vector<uint8_t> buffer;
    size_t at = 0, filled = 0;
    BuilderEntry head{};   // the smallest entry not taken yet
    uint64_t headOrder = 0;  // its first key bytes as a number, compared first
  };
  // The run's next entry into its head; false at its end or on a failure.
  bool Advance(Run& run);
  bool Later(size_t a, size_t b) const;

  int fd_ = -1;
  uint64_t written_ = 0;  // bytes in the file
  std::vector<Run> runs_;
  std::vector<size_t> heap_;  // runs with entries left, the smallest head first
  size_t bufferBytes_ = 0;
  bool failed_ = false;
};

}  // namespace karto
