// The program-wide catalogue state: the names of the open catalogue and label file
// and their engine pairs. Names are set only by the name dialogs; no catalogue is
// open until the user opens or creates one.
#pragma once

#include <cstdint>
#include <string>

#include "engine/record_file.h"

namespace karto {

extern std::string diskDataName;    // "...\NAME.DSD"
extern std::string fileDataName;    // "...\NAME.DFD"
extern std::string labelDataName;   // "...\NAME.AD"
extern std::string textExportName;  // "...\NAME.TXT"

extern RecordFile* DiskTable;  // nullptr while closed
extern RecordFile* FileTable;
extern RecordFile* LabelTable;

extern bool catalogueOpen;  // DiskTable and FileTable are both open
extern bool labelFileOpen;

// The diskette last shown or read (max 11): set by the read-in and the views, read
// by labels and printing, kept in step by the catalogue's stepping operations.
extern std::string currentDiskName;

// Back to the state at program start: all names empty, nothing open. Files still
// open are left to the engine's exit handler; tests use this between cases.
void ResetCatalogueState();

}  // namespace karto
