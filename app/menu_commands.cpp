/*
 * Connects the menu entries, which need plain functions without parameters, to the operations of
 * the subsystems and fixes the arguments for each. Most commands only pass the call on. The file
 * manager and the shell close the catalogue first and afterwards rebuild the menu bar, the desktop
 * and the status line, in that order.
 */
#include "app/menu_commands.h"

#include "app/main_menu.h"
#include "browse/disk_cards.h"
#include "browse/field_names.h"
#include "browse/file_card.h"
#include "browse/file_list_view.h"
#include "browse/file_search.h"
#include "catalogue/catalogue_state.h"
#include "engine/record_file.h"
#include "filemgr/file_manager.h"
#include "launch/launch.h"
#include "platform/cp437.h"
#include "print/file_list.h"
#include "print/label_screen.h"
#include "print/printer_codes_dialog.h"
#include "readin/archive_dialogs.h"
#include "readin/delete_diskette.h"
#include "readin/read_in.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"
#include "screens/desktop.h"
#include "screens/rebuild_commands.h"
#include "ui/messages.h"
#include "ui/palette.h"

namespace karto {

using namespace cp437_literals;

bool CatalogueIsOpen() { return Catalogue().catalogueOpen; }

// The table is asked only while the catalogue is open; a closed one counts as 0 diskettes.
int32_t CatalogueDiskCount() { return Catalogue().catalogueOpen ? RecordsInUse(Catalogue().DiskTable) : 0; }

void CommandOpenCatalogue() { OpenCatalogue(false, true); }
void CommandCreateCatalogue() { OpenCatalogue(true, true); }

void CommandRebuildCatalogue() { RebuildCatalogue(); }
void CommandRebuildLabels() { RebuildLabelFile(); }
void CommandReadIn() { ReadInDiskette(); }
void CommandDeleteDiskette() { DeleteDiskette("", true); }
void CommandArchiveParameters() { Settings().ArchiveMode = ArchiveParameters(); }
void CommandShowFiles() { ShowFileCards(FileCardMode::kBrowse); }
void CommandShowDisks() { ShowDiskCards(); }
void CommandFindFiles() {
  // The cards are shown only when the search reports success; otherwise the command ends without a
  // display.
  if (FindFiles()) ShowFileCards(FileCardMode::kSearchResult);
}
void CommandEditFieldNames() { EditFieldNames(); }
void CommandListFiles() { ListFiles(); }
void CommandPrintFileList() { PrintFileList(ListTarget::kPrinter); }
void CommandExportFileList() { PrintFileList(ListTarget::kTextFile); }
void CommandPrinterCodes() { EditPrinterCodes(); }
void CommandLabels() { LabelScreen(false, true); }

// The file manager works on the files themselves (it may copy, move or delete the
// catalogue's), so the catalogue is closed while it runs and opened again afterwards.
void CommandFileManager() {
  // Must be read before CloseCatalogue, as it decides whether there is a catalogue to open again.
  const bool wasOpen = Catalogue().catalogueOpen;
  CloseCatalogue();
  FileManager(false);
  BuildMenuBar();
  DrawDesktop();
  // Comes after the bar and desktop are restored. If no catalogue was open before, none is opened
  // now.
  if (wasOpen) OpenCatalogue(false, false);
  UpdateStatusLine();
  ShowTitle("MENÜ"_cp);
}

// "Betriebssystem": the shell runs with the catalogue closed, and it stays closed.
void CommandShell() {
  // The state is not remembered here, so the user has to open the catalogue again from the menu.
  CloseCatalogue();
  OsShell("KARTO");
  BuildMenuBar();
  DrawDesktop();
  UpdateStatusLine();
}

}  // namespace karto
