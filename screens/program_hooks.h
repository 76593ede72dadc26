// The calls by which the screens, the read-in and the feature subsystems (browse,
// print, file manager, launch) reach a subsystem they may not include: those share
// one layer, or sit above the caller. A caller that may include its callee calls it
// directly. Start-up connects every member in one place (ConnectHooks in
// app/program.cpp); a member left empty (a test without that subsystem) makes the
// call do nothing, so every caller tests it before calling.
#pragma once

#include <functional>
#include <string>

#include "catalogue/records.h"
#include "screens/menus.h"

namespace karto {

// The diskette card belongs to the diskette view, which installs how it is drawn;
// without it the diskette picker shows no card, only the name.
struct DiskCardPainter {
  std::function<void(int x, int y)> drawCard;  // frame and captions
  std::function<void(int valueColumn, int firstRow, const DiskRecord& record)> writeValues;
};

struct ProgramHooks {
  // The file manager in its select mode, behind F2 of the file-name dialog, listing
  // the files that match panelMask: the full DOS path of the file chosen, or empty.
  std::function<std::string(const std::string& panelMask)> filePicker;
  // The diskette card that PickDiskette shows.
  DiskCardPainter diskCardPainter;
  // The read-in's FloppyDriveCount (readin/read_in_state.h) for the file-name
  // dialog below it: with one diskette drive, "B:" names the same drive as "A:".
  std::function<int()> floppyDriveCount;
  // The label editor for the named diskette (print/): with ask the user is asked
  // first whether to make a label; the question stands at (column, row). Called
  // after a read-in and by the diskette card's F4.
  std::function<void(const std::string& diskName, bool ask, int column, int row)>
      editLabelForDisk;
  // The file list (print/) of the diskette named, to the printer or a text file.
  // Called by the diskette card's F3.
  std::function<void(ListTarget target, const std::string& diskName)> printFileList;
  // Runs the DOS program (launch/), e.g. the one chosen in the file manager.
  std::function<void(const std::string& dosFileName)> launchProgram;
};

// The one set of hooks of the running program.
ProgramHooks& Hooks();

}  // namespace karto
