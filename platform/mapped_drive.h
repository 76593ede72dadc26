// A drive letter mapped to a host place that may come and go: a directory (a
// directory drive), a regular file (a diskette image), or nothing yet (a drive
// without a diskette: every access is "not ready"). The place is looked at again
// at every access, so putting a diskette in, or swapping the image, is noticed.
#pragma once

#include <memory>
#include <string>

#include "platform/drive.h"

namespace dos {

std::unique_ptr<Drive> MakeMappedDrive(const std::string& hostPlace, bool removable);

}  // namespace dos
