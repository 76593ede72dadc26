// The file-name input line of the catalogue, label and text-export dialogs.
#pragma once

#include <string>
#include <string_view>

namespace karto {

// The file manager's mask for the entries it lists (max 12); callers of the dialog
// set it ("*.DSD", "*.AD", "*.TXT") for the file picker behind F2.
extern std::string panelMask;

// Every part of the name between ":" and "\" without blanks and cut to 8.3 form.
std::string NormalizeNameParts(std::string_view name);

// F2 runs Hooks().filePicker (nothing while none is installed); with
// Hooks().floppyDriveCount giving 1, "B:" is taken as "A:" (letters stay as typed
// while none is installed).
// The dialog on rows 22..24: prompt at (3, 23), the name edited at (13, 23) in
// width characters. Returns the full path ("C:\KAT\ARCHIV.DSD"), or empty after ESC.
std::string FileNameDialog(int width, std::string_view prompt, std::string_view initialName);

}  // namespace karto
