// The name of a diskette in the catalogue: normally its volume label; settled
// before a read-in when the label is missing or already catalogued.
#pragma once

#include <string>

namespace karto {

inline constexpr const char* kNoLabel = "-?-";

// Settles currentDiskName for a read-in from the drive; false (currentDiskName as
// it was) means the read-in is to stop.
bool ChooseDiskName(char driveLetter);
// The volume label (at most 11 characters), or kNoLabel.
std::string ReadVolumeLabel(char driveLetter);
// The lowest free "DISKNR_nnnn" (DISKNR_9999 when all are taken).
std::string NextDiskNumber();
// Replaces the diskette's label by name; a single blank leaves it without one.
bool WriteVolumeLabel(char driveLetter, const std::string& name);

}  // namespace karto
