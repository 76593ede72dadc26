// Context help: the help file KARTO.HLP (its format in platform/help_file_format.h)
// and the full-screen page behind F1.
#pragma once

#include <cstdint>
#include <string>

#include "platform/help_file_format.h"

namespace karto {

// The viewer shows "HILFE" in the title field and puts the previous title back.
inline bool helpSavesTitle = true;
// The help file could be opened at start-up.
inline bool helpFileOpen = false;

// Finds the help file (beside the program, in the current directory, in the
// installation's data directory) and keeps it open for the run.
bool OpenHelpFile();
// Opens the given host file as the help file; used by OpenHelpFile and by tests.
bool OpenHelpFileAt(const std::string& hostPath);
void CloseHelpFile();

// The operation behind F1: the page of the context, or "Keine Hilfe verfügbar!" for 0.
void ShowHelp(uint8_t context);
// Shows the page that begins at record start + 1 and waits for a key.
void ShowHelpPage(uint16_t start);

}  // namespace karto
