// Removing one diskette from the catalogue: its DiskRecord and every FileRecord of
// its name, with their keys. Labels stay.
#pragma once

#include <string>

namespace karto {

// An empty name asks for one (and for confirmation). showProgress turns on the
// progress line and the "not found" messages. Afterwards no diskette is current.
bool DeleteDiskette(const std::string& name, bool showProgress);

}  // namespace karto
