// What one read-in shares between the directory step and the archive readers.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/records.h"
#include "readin/pending_list.h"
#include "ui/progress_pace.h"

namespace karto {

struct ReadInSession {
  // One for every plain file and one for every archive whose members were read.
  uint16_t fileCounter = 0;
  bool abort = false;
  // The catalogue holds the diskette record of a read-in that has not finished
  // (its records must go if the program is ended now).
  bool unfinishedDiskStored = false;
  // When the per-file progress is written and ESC looked for.
  ProgressPace progress;
  // "Löschen und neu einlesen": the diskette is read again under its own name. Its
  // file records are held here until the whole diskette has been read; only then
  // does the old diskette give way, so that ESC or a failure leaves it as it was.
  bool rereading = false;
  std::vector<FileRecord> heldFiles;
};

}  // namespace karto
