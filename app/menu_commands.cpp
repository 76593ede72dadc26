#include "app/menu_commands.h"

#include "catalogue/catalogue_files.h"
#include "catalogue/catalogue_state.h"
#include "engine/record_file.h"

namespace karto {

bool CatalogueIsOpen() { return catalogueOpen; }

int32_t CatalogueDiskCount() { return catalogueOpen ? RecordsInUse(DiskTable) : 0; }

void CommandOpenCatalogue() { OpenCatalogue(false, true); }
void CommandCreateCatalogue() { OpenCatalogue(true, true); }

// Commands whose subsystem has not been connected yet do nothing.
void CommandFileManager() {}
void CommandRebuildCatalogue() {}
void CommandRebuildLabels() {}
void CommandReadIn() {}
void CommandShowFiles() {}
void CommandShowDisks() {}
void CommandFindFiles() {}
void CommandListFiles() {}
void CommandDeleteDiskette() {}
void CommandPrintFileList() {}
void CommandExportFileList() {}
void CommandLabels() {}
void CommandEditFieldNames() {}
void CommandArchiveParameters() {}
void CommandPrinterCodes() {}
void CommandShell() {}

}  // namespace karto
