// The file-name input line of the catalogue, label and text-export dialogs.
#pragma once

#include <string>
#include <string_view>

namespace karto {

// The file manager's mask for the entries it lists (max 12); callers of the dialog
// set it ("*.DSD", "*.AD", "*.TXT") for the file picker behind F2.
extern std::string panelMask;

// The file picker (the file manager in its select mode): the full path of the file
// chosen, or empty. While none is installed, F2 does nothing.
using FilePicker = std::string (*)();
extern FilePicker filePicker;

// The number of diskette drives; with one, "B:" names the same drive as "A:".
// While none is installed, the dialog leaves drive letters as typed.
using FloppyCount = int (*)();
extern FloppyCount floppyDriveCount;

// Every part of the name between ":" and "\" without blanks and cut to 8.3 form.
std::string NormalizeNameParts(std::string_view name);

// The dialog on rows 22..24: prompt at (3, 23), the name edited at (13, 23) in
// width characters. Returns the full path ("C:\KAT\ARCHIV.DSD"), or empty after ESC.
std::string FileNameDialog(int width, std::string_view prompt, std::string_view initialName);

}  // namespace karto
