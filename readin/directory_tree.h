// The walk of a drive's directory tree into DirectoryList, shared by the read-in
// and the file manager.
#pragma once

#include <string>
#include <vector>

namespace karto {

inline constexpr int kMaxDirectories = 250;  // the root and 249 subdirectories

struct DirectoryEntry {
  std::string path;         // "A:\" for the root, else "A:\TEXTE\BRIEFE"
  std::string displayName;  // the line of the tree picker; empty unless asked for
};

// DirectoryList and treeStale are in the read-in's state (readin/read_in_state.h).

// Fills DirectoryList; an empty list afterwards means the walk failed (its error
// was shown). A letter outside ValidDrives leaves the list as it is. The walk of a
// fixed drive is reused while treeStale is false. Only directories whose attribute
// is exactly that of a directory are walked. A directory that cannot be entered
// (or whose path would be too long) is named in a message and left out. Returns the
// DOS error that broke the walk off part-way (a read error of the diskette), 0
// when the walk went through; the list then holds what was found before it.
uint16_t ReadDirectoryTree(char driveLetter, bool buildDisplay);
void ClearDirectoryList();

}  // namespace karto
