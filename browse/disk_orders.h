// Choosing the order of the diskette card view: the diskette order menu, and for
// the working index the sort that fills it first.
#pragma once

#include <string>

namespace karto {

// The diskette order menu at (x, y), "Feldnamen ..." with the field menu below it.
// index takes the Catalogue().DiskTable index to walk. False when the user left a
// menu with ESC or the sort found nothing, failed or was refused.
bool ChooseDiskOrder(int x, int y, int& index);

// The name of a diskette order as the card shows it ("Diskettenname", a field
// caption, "Kapazität", "Datum", "Laufwerk"), for diskSortCriterion.
std::string DiskOrderName(int diskSortCriterion);

}  // namespace karto
