#include "app/menu_commands.h"

#include "app/main_menu.h"
#include "catalogue/catalogue_state.h"
#include "engine/record_file.h"
#include "platform/cp437.h"
#include "print/file_list.h"
#include "print/printer_codes_dialog.h"
#include "readin/archive_dialogs.h"
#include "readin/delete_diskette.h"
#include "readin/read_in.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"
#include "screens/desktop.h"
#include "screens/program_hooks.h"
#include "screens/rebuild_commands.h"
#include "ui/messages.h"

namespace karto {

using namespace cp437_literals;

bool CatalogueIsOpen() { return Catalogue().catalogueOpen; }

int32_t CatalogueDiskCount() { return Catalogue().catalogueOpen ? RecordsInUse(Catalogue().DiskTable) : 0; }

void CommandOpenCatalogue() { OpenCatalogue(false, true); }
void CommandCreateCatalogue() { OpenCatalogue(true, true); }

void CommandRebuildCatalogue() { RebuildCatalogue(); }
void CommandRebuildLabels() { RebuildLabelFile(); }
void CommandReadIn() { ReadInDiskette(); }
void CommandDeleteDiskette() { DeleteDiskette("", true); }
void CommandArchiveParameters() { Settings().ArchiveMode = ArchiveParameters(); }
void CommandPrintFileList() { PrintFileList(1, false); }
void CommandExportFileList() { PrintFileList(2, false); }
void CommandPrinterCodes() { EditPrinterCodes(); }

// The file manager works on the files themselves (it may copy, move or delete the
// catalogue's), so the catalogue is closed while it runs and opened again afterwards.
void CommandFileManager() {
  const bool wasOpen = Catalogue().catalogueOpen;
  CloseCatalogue();
  if (Hooks().runFileManager) Hooks().runFileManager();
  BuildMenuBar();
  DrawDesktop();
  if (wasOpen) OpenCatalogue(false, false);
  UpdateStatusLine();
  ShowTitle("MENÜ"_cp);
}

// Commands whose subsystem has not been connected yet do nothing.
void CommandShowFiles() {}
void CommandShowDisks() {}
void CommandFindFiles() {}
void CommandListFiles() {}
void CommandLabels() {}
void CommandEditFieldNames() {}
void CommandShell() {}

}  // namespace karto
