/*
 * Keeps the table of usable drive letters and answers questions about single drives. ScanDrives
 * fills ValidDrives, which IsValidDrive and DriveMenu then only read, so it has to run before
 * them. Slots count from 0, while the removable and serial number calls take drive numbers from 1.
 */
#include "readin/drives.h"

#include <string>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "readin/read_in_state.h"
#include "screens/help_contexts.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"
#include <algorithm>

namespace karto {

using namespace cp437_literals;


namespace {
constexpr int kDiskettePositions = 4;  // the equipment word counts drives A: .. D:
constexpr int kDriveItemWidth = 15;  // "[----< A >----]"
}  // namespace

void ScanDrives() {
  int diskettes = 0;
  for (int n = 0; n < kDriveSlots; ++n) {
    // Each letter stays in its own slot, with 0 for a gap, so IsValidDrive needs no search.
    ReadIn().ValidDrives[n] = dos::IsDriveMapped(static_cast<uint8_t>(n)) ? static_cast<char>('A' + n) : 0;
    if (n < kDiskettePositions && ReadIn().ValidDrives[n] != 0 && IsRemovableDrive(n + 1)) ++diskettes;
  }
  ReadIn().FloppyDriveCount = diskettes < 1 ? 1 : diskettes;
}

bool IsValidDrive(char letter) {
  const int n = letter - 'A';
  // The range tests must come before the table access: 'K' gives 10 and 'a' gives 32, both outside
  // the slots.
  return n >= 0 && n < kDriveSlots && ReadIn().ValidDrives[n] == letter;
}

bool IsRemovableDrive(int driveNumber) {
  bool removable = false;
  return dos::IsRemovable(static_cast<uint8_t>(driveNumber), removable) == dos::kOk && removable;
}

// The serial number call exists from DOS 4 on; the platform is DOS 5.
uint32_t DiskSerialNumber(int driveNumber) {
  static_assert(dos::kDosMajorVersion > 3);
  uint32_t serial = 0;
  return dos::GetSerialNumber(static_cast<uint8_t>(driveNumber), serial) == dos::kOk ? serial : 0;
}

char DriveMenu(int column, int row, std::string_view title) {
  std::string letters;
  for (const char letter : ReadIn().ValidDrives)
    if (letter != 0) letters += letter;
  // Without drives no window is opened, and the caller sees the same result as after ESC.
  if (letters.empty()) return kKeyEscape;
  const int count = static_cast<int>(std::min<std::size_t>(letters.size(), kMaxMenuEntries));
  MenuRecord& menu = Toolkit().menuRecord;
  StartMenu(menu, title, column, row, kDriveItemWidth, count);
  for (int i = 0; i < count; ++i) {
    const std::string letter(1, letters[static_cast<std::size_t>(i)]);
    SetMenuEntry(menu, i + 1, "[----< \x01" + letter + "\x01 >----]");
  }
  Toolkit().helpContext = kHelpDriveMenu;
  int& lastItem = ReadIn().lastDriveMenuItem;
  // A remembered item 3 with only two drives left falls back to 1, as does any item above 3.
  int selection = lastItem <= 3 && lastItem <= count ? lastItem : 1;
  RunMenu(menu, true, selection);
  CloseWindow();
  if (selection < 1 || selection > count) return kKeyEscape;
  lastItem = selection;
  // Items count the letters without gaps: with A, C and D mapped, item 2 is C.
  return letters[static_cast<std::size_t>(selection - 1)];
}

}  // namespace karto
