// The commands behind the main menu's entries. Each calls the one feature operation
// of its subsystem and returns; the pull-down stays on screen while it runs.
#pragma once

#include <cstdint>

namespace karto {

// "Noch nicht verfügbar" on row 25 (waiting for a key): the answer of a menu entry
// whose subsystem is not connected yet.
void ShowNotYetAvailable();

// What the selectability of the entries depends on.
bool CatalogueIsOpen();
int32_t CatalogueDiskCount();

void CommandOpenCatalogue();
void CommandCreateCatalogue();
// Runs Hooks().runFileManager with the catalogue closed; until it is connected,
// the notice.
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
