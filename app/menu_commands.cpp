#include "app/menu_commands.h"

#include "app/config_record.h"
#include "catalogue/catalogue_files.h"
#include "catalogue/catalogue_state.h"
#include "catalogue/rebuild_commands.h"
#include "engine/record_file.h"
#include "readin/archive_dialogs.h"
#include "readin/delete_diskette.h"
#include "readin/read_in.h"

namespace karto {

bool CatalogueIsOpen() { return catalogueOpen; }

int32_t CatalogueDiskCount() { return catalogueOpen ? RecordsInUse(DiskTable) : 0; }

void CommandOpenCatalogue() { OpenCatalogue(false, true); }
void CommandCreateCatalogue() { OpenCatalogue(true, true); }

void CommandRebuildCatalogue() { RebuildCatalogue(); }
void CommandRebuildLabels() { RebuildLabelFile(); }
void CommandReadIn() { ReadInDiskette(); }
void CommandDeleteDiskette() { DeleteDiskette("", true); }
void CommandArchiveParameters() { ArchiveMode = ArchiveParameters(); }

// Commands whose subsystem has not been connected yet do nothing.
void CommandFileManager() {}
void CommandShowFiles() {}
void CommandShowDisks() {}
void CommandFindFiles() {}
void CommandListFiles() {}
void CommandPrintFileList() {}
void CommandExportFileList() {}
void CommandLabels() {}
void CommandEditFieldNames() {}
void CommandPrinterCodes() {}
void CommandShell() {}

}  // namespace karto
