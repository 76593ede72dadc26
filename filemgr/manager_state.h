// What the file manager's screens and commands share while it is open, and what
// it keeps for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "filemgr/panel.h"

namespace karto {

// Kept from one opening of the file manager to the next.
struct FileManagerSettings {
  PanelSort sort = PanelSort::kName;
  // Item chosen last in "Verzeichnisse", "Dateien", "Sonstige" and the sort menu.
  std::array<int, 4> menuItems = {1, 1, 1, 1};
  std::string findMask;  // of "Finden", empty at start
};
FileManagerSettings& ManagerSettings();

struct FileManagerState {
  PanelList panel;
  bool selectMode = false;
  std::string panelMask = "*.*";  // the files listed, at most 12 characters
  std::string startDirectory;   // "C:\KAT" when the file manager opened
  uint8_t currentDrive = 0;     // 0 = A, as remembered by the last change
  std::string rememberedName;   // entry under the cursor at the last command key
  std::string typeAhead;        // at most 8 letters
  bool reread = false;          // a command changed the directory: read it again
  bool driveInfo = true;        // the drive lines of the information panel are due
};

// The list area: rows 5..22 from column 35.
inline constexpr int kListFirstRow = 5;
inline constexpr int kListLastRow = 22;
inline constexpr int kListRows = kListLastRow - kListFirstRow + 1;
inline constexpr int kListColumn = 35;
inline constexpr int kListWidth = 44;

// Reads the current directory into the panel, sorts and draws it.
void ReadPanel(FileManagerState& state, bool markAll);
// The list from the entry on the first row downwards, and the cursor row.
void DrawPanelList(const FileManagerState& state);
void DrawCursorRow(const FileManagerState& state, bool selected);
// The information panel (normal mode) or the directory line (select mode).
void DrawPanelInfo(FileManagerState& state);
// The two marked-file counters, redrawn at once while a command works.
void DrawMarkedCounters(const FileManagerState& state);
// The 44 characters of one list row.
std::string PanelRowText(const PanelEntry& entry);

}  // namespace karto
