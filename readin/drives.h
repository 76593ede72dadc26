// The usable drive letters, the drive menu and the single-call drive services that
// the read-in and the file manager share.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace karto {

inline constexpr int kDriveSlots = 10;  // A: .. J:, drive numbers 1..10

// ValidDrives and FloppyDriveCount are in the read-in's state (readin/read_in_state.h).

// Builds ValidDrives from the drive map (and FloppyDriveCount with it).
void ScanDrives();
bool IsValidDrive(char letter);
// driveNumber 1 = A:. Not removable when the drive cannot tell.
bool IsRemovableDrive(int driveNumber);
// 0 when the drive has none or cannot tell.
uint32_t DiskSerialNumber(int driveNumber);

// A pop-up menu of the valid drives at (column, row); the letter chosen, or kKeyEscape
// for ESC; its window is closed again. Opens on the drive chosen last when that
// was one of the first three.
char DriveMenu(int column, int row, std::string_view title);

}  // namespace karto
