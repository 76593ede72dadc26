// The help contexts of the program's screens: the number a screen puts into
// Toolkit().helpContext before it reads keys, which selects the page F1 shows
// (platform/help_file_format.h). 0 is "no help".
#pragma once

#include <cstdint>

namespace karto {

enum HelpContext : uint8_t {
  kHelpNone = 0,
  kHelpFileManager = 1,
  kHelpManagerDirectories = 2,  // the file manager's menu "Verzeichnisse"
  kHelpManagerFiles = 3,        // its menu "Dateien"
  kHelpManagerOther = 4,        // its menu "Sonstige"
  kHelpPanelSort = 5,
  kHelpLaunchParameters = 6,
  kHelpPanelMask = 8,
  kHelpRename = 10,
  kHelpMakeDirectory = 11,
  kHelpDriveMenu = 12,
  kHelpTreePicker = 13,
  kHelpFindOnDrive = 14,
  kHelpFilePicker = 15,
  kHelpFileName = 16,
  kHelpTextViewer = 17,
  kHelpMenuFile = 21,
  kHelpMenuExtra = 22,
  kHelpMenuDiskette = 23,
  kHelpMenuOther = 24,
  kHelpFileSort = 25,
  kHelpDiskSort = 26,
  kHelpMenuEnd = 27,
  kHelpNameConflict = 28,
  kHelpMenuPrint = 29,
  kHelpListContent = 30,
  kHelpMenuPalette = 31,
  kHelpLabelFormat = 32,
  kHelpLineSpacing = 33,
  kHelpReadArchive = 34,
  kHelpDiskData = 36,  // the diskette-data form and the diskette card's field editing
  kHelpDiskName = 37,
  kHelpCopies = 38,
  kHelpSearch = 39,
  kHelpLabelLine = 40,
  kHelpDeleteDiskette = 41,
  kHelpPickList = 42,
  kHelpDescription = 43,
  kHelpFieldNames = 44,
  kHelpMenuBar = 45,
  kHelpFileList = 46,
  kHelpArchiveView = 47,
  kHelpPickDiskette = 48,
  kHelpDiskCard = 49,
  kHelpFileCard = 50,
  kHelpArchiveParameters = 51,
  kHelpDiskOfFile = 52,
  kHelpOutputTarget = 53,
  kHelpFont = 54,
  kHelpPrintQuality = 55,
  kHelpLabelScreen = 56,
  kHelpFileCardEdit = 57,
  kHelpPrintEffects = 59,
  kHelpLabelBrowse = 60,
  kHelpLabelName = 61,
  kHelpLabelScope = 62,
  kHelpLabelPrint = 63,
  kHelpLabelDelete = 64,
  kHelpPrinterCode = 65,
  kHelpPrinterCodes = 66,
};

}  // namespace karto
