/*
 * Keeps the mount table in one function-local static, built on the first call and reached by the
 * functions here through TheTable. Mounting swaps a slot's drive and puts its directory back to
 * the root, and unmounting is mounting nothing.
 */
#include "platform/drive_table.h"

#include <array>

namespace dos {

namespace {
struct Slot {
  std::shared_ptr<Drive> drive;
  std::string currentDirectory = "\\";
};

struct Table {
  std::array<Slot, kDriveCount> slots;
  uint8_t currentDrive = 2;  // C:, the host root unless the drive map says otherwise
};

Table& TheTable() {
  static Table table;
  return table;
}
}  // namespace

void MountDrive(uint8_t drive, std::unique_ptr<Drive> place) {
  if (drive >= kDriveCount) return;
  Slot& slot = TheTable().slots[drive];
  slot.drive = std::move(place);
  slot.currentDirectory = "\\";
}

Drive* MountedDrive(uint8_t drive) { return drive < kDriveCount ? TheTable().slots[drive].drive.get() : nullptr; }

std::shared_ptr<Drive> SharedDrive(uint8_t drive) {
  return drive < kDriveCount ? TheTable().slots[drive].drive : nullptr;
}

void UnmountAllDrives() {
  for (uint8_t d = 0; d < kDriveCount; ++d) MountDrive(d, nullptr);
}

bool IsDriveMapped(uint8_t drive) { return MountedDrive(drive) != nullptr; }

// The modulo folds a number past the table back into it, 12 giving slot 2, so there is a string to
// refer to for whatever number comes in. The next set or mount changes the text behind the
// reference.
const std::string& CurrentDirectoryOf(uint8_t drive) { return TheTable().slots[drive % kDriveCount].currentDirectory; }

void SetCurrentDirectoryOf(uint8_t drive, std::string directory) {
  if (drive < kDriveCount) TheTable().slots[drive].currentDirectory = std::move(directory);
}

uint8_t GetCurrentDrive() { return TheTable().currentDrive; }

uint16_t SetCurrentDrive(uint8_t drive) {
  if (!IsDriveMapped(drive)) return kInvalidDrive;
  TheTable().currentDrive = drive;
  return kOk;
}

}  // namespace dos
