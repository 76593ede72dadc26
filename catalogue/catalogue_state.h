// The state of the open catalogue: the names of the catalogue and label files, their
// engine pairs and the diskette in view. Names are set only by the name dialogs; no
// catalogue is open until the user opens or creates one.
#pragma once

#include <cstdint>
#include <string>

#include "engine/record_file.h"

namespace karto {

struct CatalogueState {
  std::string diskDataName;    // "...\NAME.DSD"
  std::string fileDataName;    // "...\NAME.DFD"
  std::string labelDataName;   // "...\NAME.AD"
  std::string textExportName;  // "...\NAME.TXT"

  RecordFile* DiskTable = nullptr;  // nullptr while closed
  RecordFile* FileTable = nullptr;
  RecordFile* LabelTable = nullptr;

  bool catalogueOpen = false;  // DiskTable and FileTable are both open
  bool labelFileOpen = false;

  // The diskette last shown or read (max 11): set by the read-in and the views, read
  // by labels and printing, kept in step by the catalogue's stepping operations.
  std::string currentDiskName;

  // The I/O result of the last file step (a DOS code, 0 for success) as other steps
  // read it after CheckIOResult.
  uint8_t lastIOError = 0;
};

// The one catalogue state of the running program.
CatalogueState& Catalogue();

// Back to the state at program start: all names empty, nothing open. Files still
// open are left to the engine's exit handler; tests use this between cases.
void ResetCatalogueState();

}  // namespace karto
