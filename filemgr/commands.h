// The file manager's commands. Each works on the current directory of the panel
// (the marked entries where it acts on several files), sets the panel's re-read
// flag when it changed the directory, and sets treeStale when it changed the tree.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "filemgr/manager_state.h"

namespace karto {

// ---- Directories and drives ----
// Changes drive and directory; an empty path lets the user choose from a drive's
// tree. A path ending in "\" (a directory entry's name) is tried without it when it
// fails. False, with the error shown, when nothing changed.
bool ChangeDirectory(FileManagerState& state, std::string_view path);
// F6: true only when another drive became the current one.
bool ChangeDrive(FileManagerState& state);
// The tree of DirectoryList: the entry chosen (1 = the root), or 0 for ESC.
int DirectoryTreePicker(char driveLetter, int rows);
// A directory of the drive chosen from its tree, ending in "\"; nothing for ESC.
std::optional<std::string> ChooseTargetPath(char driveLetter);
void MakeDirectoryCommand(FileManagerState& state);
void RemoveDirectoryCommand(FileManagerState& state);

// ---- Files ----
// The window of the copy commands, with the current directory as the source.
void CopyDialog(std::string_view title);
// A value of that window (source, target, file) in its 50 columns from column 25.
void ShowCopyValue(int row, std::string_view text);
void CopyMarkedFiles(FileManagerState& state);
void MoveMarkedFiles(FileManagerState& state);
void DeleteMarkedFiles(FileManagerState& state);
void RenameEntry(FileManagerState& state, bool directoryWanted);
void NewMask(FileManagerState& state);

// ---- Whole drives, the viewer and the backup ----
void FindOnDrive(FileManagerState& state);
void DeleteOnDrive(FileManagerState& state);
void ViewTextFile(const PanelEntry& entry);
void CopyDirectory(FileManagerState& state);

}  // namespace karto
