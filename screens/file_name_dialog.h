// The file-name input line of the catalogue, label and text-export dialogs.
#pragma once

#include <string>
#include <string_view>

namespace karto {

// Every part of the name between ":" and "\" without blanks and cut to 8.3 form.
std::string NormalizeNameParts(std::string_view name);
// The full path of a valid name ("C:\KAT\ARCHIV.DSD"); the name itself when the
// drive cannot give one.
std::string FullDosName(std::string_view name);

// F2 runs Hooks().filePicker on panelMask, the files it lists ("*.DSD", "*.AD",
// "*.TXT"; nothing while no picker is installed); with
// Hooks().floppyDriveCount giving 1, "B:" is taken as "A:" (letters stay as typed
// while none is installed).
// The dialog on rows 22..24: prompt at (3, 23), the name edited at (13, 23) in
// width characters. Returns the full path ("C:\KAT\ARCHIV.DSD"), or empty after ESC.
std::string FileNameDialog(int width, std::string_view prompt, std::string_view initialName,
                           const std::string& panelMask);

}  // namespace karto
