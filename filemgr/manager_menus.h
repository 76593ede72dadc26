// The file manager's menu bar and its pull-downs "Verzeichnisse", "Dateien",
// "Sonstige", and the sort menu.
#pragma once

#include <string_view>

#include "filemgr/manager_state.h"

namespace karto {

// Row 1 of the file manager: the three menus and "F1-Hilfe".
void BuildManagerMenuBar();
// F10: the bar, then the chosen menu; Left and Right move to the neighbour.
void RunManagerMenuBar(FileManagerState& state);
// A menu by number (1 "Verzeichnisse", 2 "Dateien", 3 "Sonstige"); 11 or 12 when
// it was left with Left or Right.
int RunManagerMenu(FileManagerState& state, int menu);
// The sort menu, titled or not; re-sorts the panel when the criterion changed.
void SortMenu(FileManagerState& state, std::string_view title);
// True for the files that "Aufruf: " is offered for.
bool IsLaunchable(const PanelEntry& entry);
// Starts the program through the launch hook; does nothing while none is installed.
void LaunchEntry(FileManagerState& state);

}  // namespace karto
