// How archive files are treated during a read-in: the setting dialog and the view
// of an archive's members before they are read.
#pragma once

#include <cstdint>
#include <string_view>

namespace karto {

// The dialog of "Archiv-Parameter": returns the chosen mode (ArchiveAll,
// ArchiveNone, ArchiveAsk), written into the configuration record as well, or the
// unchanged ArchiveMode after ESC. The caller stores it in ArchiveMode.
uint8_t ArchiveParameters();

// Shows archiveDisplayList (sorted by name) and empties it: 1 for "Auslesen"
// (Enter), 0 for "Nicht auslesen" (ESC). An empty list answers 0 at once.
int ArchiveView(std::string_view archiveName);

}  // namespace karto
