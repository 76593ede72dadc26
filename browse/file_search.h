// "Dateisuche": every file of the catalogue whose name matches a mask with "*" and
// "?", collected in FileSelectIndex in name order. Reads only FileNameIndex.
#pragma once

namespace karto {

// Asks for the mask (offering the last one), fills FileSelectIndex and sets
// fileSortCriterion to 0. ESC during the run keeps what was found so far. Returns
// true when FileSelectIndex holds entries afterwards.
bool FindFiles();

}  // namespace karto
