/*
 * Turns catalogue values and sort orders into the short texts of the browsing views and tells
 * which orders have keys that can be typed. The functions keep no state of their own.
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
  // Unsigned, so that the shift brings in zeros: -1 gives "FFFF-FFFF". Nine characters and the
  // terminator fill the buffer exactly.
  const uint32_t serial = static_cast<uint32_t>(serialNumber);
  char text[10];
  std::snprintf(text, sizeof text, "%04X-%04X", serial >> 16, serial & 0xFFFF);
  return text;
}

std::string DiskSummaryText(const DiskRecord& disk, int width) {
  const auto form = [&](bool marked, std::string_view stroke) {
    const auto kilobytes = [&](int32_t bytes) {
      return marked ? FormatThousands(bytes / 1024) : std::to_string(bytes / 1024);
    };
    return std::to_string(disk.fileCount) + " Dat." + std::string(stroke) + kilobytes(disk.capacity) + " KB" +
           std::string(stroke) + kilobytes(disk.freeBytes) + " KB frei";
  };
  // Widest form first. Kilobytes are cut, not rounded: 1457664 bytes show as "1.423 KB".
  return FirstFitting({form(true, " / "), form(false, " / "), form(false, "/")}, width);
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

// The criterion counts only under the select index.
bool IsTextFileOrder(int index, int fileSortCriterion) {
  if (index != kFileSelectIndex) return true;
  return fileSortCriterion == 0 || fileSortCriterion == kFileByExtension ||
         fileSortCriterion == kFileByArchive;
}

// A range test, so the text orders must keep neighbouring numbers.
bool IsTextDiskOrder(int diskSortCriterion) {
  return diskSortCriterion >= kDiskByName && diskSortCriterion <= kDiskByUserField1;
}

}  // namespace karto
