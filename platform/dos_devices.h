// The DOS character devices a program opens by name: "LPT1" and "PRN" (the
// printer of printer.h) and "NUL". As in DOS, the name counts in any directory
// and with any extension ("C:\TMP\LPT1.TXT" is the printer too).
#pragma once

#include <memory>
#include <string_view>

#include "platform/drive.h"

namespace dos {

// True when the name is a device; `file` is then that device. Closing a handle of
// the printer ends its print job, unless the job was begun explicitly.
bool OpenDevice(std::string_view path, std::unique_ptr<DriveFile>& file);

}  // namespace dos
