// What the views start in the subsystems beside browsing (labels, list printing);
// the program connects them, and an unconnected one does nothing.
#pragma once

#include <string>

namespace karto {

// The label of the diskette in the label editor, without asking first.
void EditLabelOfDisk(const std::string& diskName);
// The file list of the current diskette to the printer (1) or a text file (2).
void PrintFileListOfCurrentDisk(int target);

}  // namespace karto
