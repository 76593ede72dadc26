// Choosing the order of a file view: the file order menu, and for a working index
// the sort or search that fills it first.
#pragma once

namespace karto {

// The file order menu at (x, y) ("Dateisuche" as a seventh item with withSearch).
// index takes the Catalogue().FileTable index to walk. False when the user left the menu with
// ESC or the sort or search found nothing, failed or was refused.
bool ChooseFileOrder(int x, int y, bool withSearch, int& index);

}  // namespace karto
