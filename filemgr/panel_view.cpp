// Drawing the panel: the list rows and the information panel beside them.
#include "filemgr/manager_state.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "readin/disk_naming.h"
#include "ui/file_names.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"
#include "screens/file_name_dialog.h"
#include "ui/toolkit_state.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr char kMarkChar = '\x04';
// Numbers are written 16 wide from here, filling columns 15 to 30 inside the left frame.
constexpr int kInfoValueColumn = 15;

// Four characters in any case, so the column stays aligned: a read-only file with the archive bit
// gives "AR..".
std::string AttributeText(uint8_t attribute) {
  std::string text;
  text += (attribute & dos::kArchive) ? 'A' : '.';
  text += (attribute & dos::kReadOnly) ? 'R' : '.';
  text += (attribute & dos::kHidden) ? 'V' : '.';
  text += (attribute & dos::kSystem) ? 'S' : '.';
  return text;
}

// Used for drawing the list and for taking the highlight off, so a row gets its own colour back.
uint8_t RowAttr(const PanelEntry& entry) {
  return entry.IsDirectory() ? Attr(attrDesktop) : Attr(attrValue);
}

// Each text is six characters wide, so a new one fully covers the one before.
std::string SortName(PanelSort sort) {
  switch (sort) {
    case PanelSort::kName: return " Namen";
    case PanelSort::kExtension: return "Endung";
    case PanelSort::kSize: return std::string(" Größe"_cp);
    case PanelSort::kDate: return " Datum";
  }
  return "";
}

}  // namespace

std::string PanelRowText(const PanelEntry& entry) {
  std::string text(1, entry.marked ? kMarkChar : ' ');
  if (entry.IsDirectory()) {
    text += PadRight(entry.name, 42);
  } else {
    text += FormatShortName(entry.name, true) + FormatThousands(entry.size, 10) + " " +
            FormatDateTime(entry.timeStamp) + " " + AttributeText(entry.attribute);
  }
  // Padded to the whole list width, so the highlight spans the row and nothing of an earlier text
  // remains.
  return PadRight(text, kListWidth);
}

void ReadPanel(FileManagerState& state, bool markAll) {
  // Overwrites the key line; the main loop writes that again on its next turn.
  ShowCenteredLine("Beim Verzeichnislesen...", kKeyLineRow, Attr(attrInfo));
  ReadPanelEntries(state.panel, state.panelMask, markAll);
  SortPanel(state.panel, ManagerSettings().sort);
  DrawPanelList(state);
  // Free space may have changed along with the files, so the drive values are fetched again at the
  // next DrawPanelInfo.
  state.driveInfo = true;
  state.typeAhead.clear();
}

void DrawPanelList(const FileManagerState& state) {
  const PanelList& panel = state.panel;
  // Cleared first, or rows of a longer list would remain below a shorter one.
  FillArea(kListColumn, kListFirstRow, kListColumn + kListWidth - 1, kListLastRow,
           Attr(attrDesktop), ' ');
  if (panel.Empty()) {
    WriteAt(kListColumn + 1, kListFirstRow, Attr(attrValue), "Keine Dateien gefunden!");
    Beep(100, 20, Toolkit().soundOn);
    return;
  }
  for (int row = 0; row < kListRows; ++row) {
    const std::size_t i = panel.top + static_cast<std::size_t>(row);
    if (i >= panel.entries.size()) break;
    WriteAt(kListColumn, kListFirstRow + row, RowAttr(panel.entries[i]),
            PanelRowText(panel.entries[i]));
  }
  // Comes last, because it draws over the plain row written by the loop.
  DrawCursorRow(state, true);
}

void DrawCursorRow(const FileManagerState& state, bool selected) {
  const PanelList& panel = state.panel;
  if (panel.Empty()) return;
  const PanelEntry& entry = panel.entries[panel.cursor];
  // Counts on the cursor lying within the 18 rows from top, since nothing is clipped here. Cursor
  // 20 with top 5 gives screen row 20.
  const int row = kListFirstRow + static_cast<int>(panel.cursor - panel.top);
  WriteAt(kListColumn, row, selected ? Attr(attrSelected) : RowAttr(entry), PanelRowText(entry));
}

void DrawMarkedCounters(const FileManagerState& state) {
  // Select mode has no information panel to write into.
  if (state.selectMode) return;
  WriteAt(kInfoValueColumn, 20, Attr(attrValue), FormatThousands(state.panel.marked, 16));
  WriteAt(kInfoValueColumn, 21, Attr(attrValue), FormatThousands(state.panel.markedBytes, 16));
}

void DrawPanelInfo(FileManagerState& state) {
  const std::string directory = CurrentDirectory();
  if (state.selectMode) {
    // Written over the window's top border; the padding is the line character, so a shorter path
    // restores the border behind it.
    WriteAt(kListColumn, 3, Attr(attrDesktop), PadRight("[" + directory + "]", 42, '\xC4'));
    return;
  }
  const uint8_t value = Attr(attrValue);
  // This runs before every key, so the drive is asked for its label and sizes only when they are
  // due, not on each cursor step.
  if (state.driveInfo) {
    const char letter = directory.empty() ? 'A' : directory[0];
    // Counted from 1 for A, so C gives 3, unlike currentDrive, which starts at 0.
    const uint8_t drive = static_cast<uint8_t>(letter - 'A' + 1);
    WriteAt(16, 4, value, std::string(1, letter));
    WriteAt(16, 8, value, PadRight(ReadVolumeLabel(letter), 11));
    WriteAt(kInfoValueColumn, 13, value, FormatThousands(dos::DiskCapacity(drive), 16));
    WriteAt(kInfoValueColumn, 14, value, FormatThousands(dos::DiskFree(drive), 16));
    state.driveInfo = false;
  }
  const std::string withoutDrive = directory.size() > 2 ? directory.substr(2) : directory;
  // Both places are cleared because the path uses only one: up to 15 characters beside the label,
  // a longer one in the row below. There the last 29 characters are kept, so a path of 40 loses
  // its first 11.
  FillArea(16, 5, 31, 5, value, ' ');
  FillArea(3, 6, 31, 6, value, ' ');
  if (withoutDrive.size() <= 15)
    WriteAt(16, 5, value, withoutDrive);
  else
    WriteAt(3, 6, value, PadLeft(withoutDrive.substr(withoutDrive.size() > 29 ? withoutDrive.size() - 29 : 0), 29));
  WriteAt(16, 10, value, PadRight(state.panelMask, 12));
  WriteAt(kInfoValueColumn, 11, value, SortName(ManagerSettings().sort));
  WriteAt(kInfoValueColumn, 16, value, FormatThousands(state.panel.directories, 16));
  WriteAt(kInfoValueColumn, 17, value, FormatThousands(state.panel.files, 16));
  WriteAt(kInfoValueColumn, 18, value, FormatThousands(state.panel.bytes, 16));
  DrawMarkedCounters(state);
  // The search text sits in the bottom border. Eight letters and the brackets fill the ten columns
  // exactly; a shorter text is followed by border line again.
  WriteAt(kListColumn, 23, Attr(attrDesktop), PadRight("[" + state.typeAhead + "]", 10, '\xC4'));
}

}  // namespace karto
