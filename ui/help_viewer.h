// Context help: the help file KARTO.HLP (its format in platform/help_file_format.h)
// and the full-screen page behind F1.
#pragma once

#include <cstdint>
#include <string>

#include "platform/help_file_format.h"

namespace karto {


// Finds the help file (beside the program, in the current directory, in the
// installation's data directory) and keeps it open for the run.
bool OpenHelpFile();
// Opens the given host file as the help file; used by OpenHelpFile and by tests.
bool OpenHelpFileAt(const std::string& hostPath);
void CloseHelpFile();

// The operation behind F1: the page of the context, or "Keine Hilfe verfügbar!" for 0.
void ShowHelp(uint8_t context);
// Shows the page that begins at record start + 1 and waits for a key. With
// helpSavesTitle the title field shows "HILFE" meanwhile and the previous title is
// put back afterwards.
void ShowHelpPage(uint16_t start, bool helpSavesTitle = true);

}  // namespace karto
