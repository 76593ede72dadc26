/*
 * Turns record fields and sort settings into the short texts of the browsing views and tells which
 * orders accept type-ahead. The functions keep no state and work from their arguments alone.
 */
#include "browse/card_text.h"

#include <cstdio>

#include "catalogue/day_number.h"
#include "catalogue/keys.h"
#include "platform/cp437.h"
#include "ui/text.h"

namespace karto {

using namespace cp437_literals;

std::string SerialNumberText(int32_t serialNumber) {
  if (serialNumber == 0) return std::string(9, ' ');
  // Unsigned, so the shift brings in zeros: -1 gives FFFF-FFFF.
  const uint32_t serial = static_cast<uint32_t>(serialNumber);
  char text[10];
  std::snprintf(text, sizeof text, "%04X-%04X", serial >> 16, serial & 0xFFFF);
  return text;
}

std::string DiskSummaryText(const DiskRecord& disk) {
  // The division drops a part of a KB: 1,457,664 bytes are 1423.5 KB and show as 1.423.
  return std::to_string(disk.fileCount) + " Dat. / " + FormatThousands(disk.capacity / 1024) +
         " KB / " + FormatThousands(disk.freeBytes / 1024) + " KB frei";
}

std::string ReadDateText(const DiskRecord& disk) {
  return FormatDate(DayNumberOfReadDate(disk.readDate), "dd.mm.yy");
}

std::string FileOrderName(int index, int fileSortCriterion) {
  if (index == kFileDiskNameIndex) return "Diskettenname";
  if (index == kFileNameIndex) return "Dateiname";
  switch (fileSortCriterion) {
    case 0: return "Dateiname";
    case kFileByExtension: return "Dateiendung";
    case kFileBySize: return std::string("Dateigröße"_cp);
    case kFileByDate: return "Dateidatum";
    case kFileByArchive: return "Archive";
    default: return {};
  }
}

bool IsTextFileOrder(int index, int fileSortCriterion) {
  // Only the select index changes its order with the criterion; size and date are its orders
  // without text keys.
  if (index != kFileSelectIndex) return true;
  return fileSortCriterion == 0 || fileSortCriterion == kFileByExtension ||
         fileSortCriterion == kFileByArchive;
}

bool IsTextDiskOrder(int diskSortCriterion) {
  // Relies on the text orders having neighbouring numbers.
  return diskSortCriterion >= kDiskByName && diskSortCriterion <= kDiskByUserField1;
}

std::string TypeAheadText(const std::string& buffer, char fill) {
  return PadRight("[" + buffer + "]", 7, fill);
}

}  // namespace karto
