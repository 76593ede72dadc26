// The number, name and order texts that the browsing views show.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/records.h"

namespace karto {

// "ABCD-1234": two groups of four upper-case hex digits, high word first; a serial
// number of 0 (none known) is nine blanks.
std::string SerialNumberText(int32_t serialNumber);

// "12 Dat. / 1.423 KB / 711 KB frei" in at most width characters: the large numbers
// of a directory drive lose their thousands marks first, then the blanks around
// the strokes, so that the text always ends with the free space.
std::string DiskSummaryText(const DiskRecord& disk, int width);

// The read-in date as "dd.mm.yy" (blanks for a date that was never valid).
std::string ReadDateText(const DiskRecord& disk);

// The name of a file order as the views show it ("Diskettenname", "Dateiname",
// "Dateiendung", ...), for an index of Catalogue().FileTable and fileSortCriterion.
std::string FileOrderName(int index, int fileSortCriterion);

// Orders whose keys are text a user can type; type-ahead works only under them.
bool IsTextFileOrder(int index, int fileSortCriterion);
bool IsTextDiskOrder(int diskSortCriterion);  // 0 is the name order of DiskNameIndex

}  // namespace karto
