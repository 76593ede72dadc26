// A drive that shows a host directory tree as a DOS tree (8.3 names with stable
// aliases, DOS attributes and time stamps, "." and ".." below the root).
#pragma once

#include <memory>
#include <string>

#include "platform/drive.h"

namespace dos {

// `removable` marks the drive removable whatever its block device says.
std::unique_ptr<Drive> MakeDirectoryDrive(const std::string& hostDirectory, bool removable = false);

// The DOS path ("\" or "\DIR\SUB") of a directory below a drive's host directory,
// given as a host path relative to it ("" or "dir/sub"); false when a part is not
// a directory there.
bool DosPathOfHostDirectory(const std::string& hostDirectory, const std::string& relative, std::string& dosPath);

}  // namespace dos
