// An open host file as a DOS drive file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/drive.h"

namespace dos {

// Takes over the descriptor. Reads and writes are positioned; a full disk ends a
// write short instead of failing it, as DOS reports a full disk. `readEnd`, for
// a file opened to be read: its size as a stat just after the open showed it; a
// read that reaches it ends there instead of asking once more for the end (a
// short read elsewhere, as a network file system may give, reads on).
std::unique_ptr<DriveFile> MakeHostFile(int descriptor, uint64_t readEnd = UINT64_MAX);

// A new file for the host path `target` in the host folder `folder` that takes
// that name only when it is closed, replacing the file there then, so that a copy
// cut off on the way leaves the old file or the whole new one. Until then it has
// no name at all (or, where the file system cannot make a nameless file, a hidden
// temporary one beside the target, removed again by Discard). `placed` runs once
// the file stands under its name.
uint16_t CreateWholeHostFile(const std::string& folder, const std::string& target,
                             std::function<void(const std::string&)> placed, std::unique_ptr<DriveFile>& file);

}  // namespace dos
