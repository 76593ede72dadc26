// The file manager ("DATEIMANAGER"): one directory of any drive as a list with an
// information panel, moving through directories and drives, marking files and the
// file operations; in select mode the file picker behind F2 of the file-name
// dialogs.
//
// It works on the drives themselves, never on the catalogue; the caller of the
// normal mode closes the catalogue first. Programs are started through the
// program's launch hook.
#pragma once

#include <string>

namespace karto {

// Normal mode gives an empty text and lists every file; select mode the full DOS
// path of the file chosen, or empty for ESC, and lists the files matching panelMask.
std::string FileManager(bool selectMode, const std::string& panelMask = "*.*");

}  // namespace karto
