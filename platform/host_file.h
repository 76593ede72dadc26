// An open host file as a DOS drive file.
#pragma once

#include <memory>

#include "platform/drive.h"

namespace dos {

// Takes over the descriptor. Reads and writes are positioned; a full disk ends a
// write short instead of failing it, as DOS reports a full disk.
std::unique_ptr<DriveFile> MakeHostFile(int descriptor);

}  // namespace dos
