// The commands behind the main menu's entries. Each calls the one feature operation
// of its subsystem and returns; the pull-down stays on screen while it runs.
#pragma once

#include <cstdint>

namespace karto {

// What the selectability of the entries depends on.
bool CatalogueIsOpen();
int32_t CatalogueDiskCount();

void CommandOpenCatalogue();
void CommandCreateCatalogue();
// Runs the file manager with the catalogue closed, and opens it again afterwards.
void CommandFileManager();
void CommandRebuildCatalogue();
void CommandRebuildLabels();
void CommandReadIn();
void CommandShowFiles();
void CommandShowDisks();
void CommandFindFiles();
void CommandListFiles();
void CommandDeleteDiskette();
void CommandPrintFileList();
void CommandExportFileList();
void CommandLabels();
void CommandEditFieldNames();
void CommandArchiveParameters();
void CommandPrinterCodes();
void CommandShell();

}  // namespace karto
