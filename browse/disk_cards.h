// The diskette card view ("Disketten zeigen"): one diskette at a time with its
// position in the chosen order, and the card it is drawn on, which the file list
// and the diskette picker show as well.
#pragma once

#include "catalogue/records.h"

namespace karto {

// Asks for the order, then shows the cards until ESC.
void ShowDiskCards();

// The card window whose first value row is y + 1, its values at column x + 17
// (the card's frame reaches from row y - 2 to y + 15 and column x to x + 43).
void DrawDiskCard(int x, int y);
// The values of a diskette on a card drawn at row y, starting at valueColumn.
void WriteDiskCardValues(int valueColumn, int y, const DiskRecord& disk);

}  // namespace karto
