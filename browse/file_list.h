// The file list: 17 files at a time, one line each, in a file order chosen from the
// menu or as the files of the diskette on the card; scrolling, two column views,
// the diskette of a file (SPACE) and descriptions typed with the pick list.
#pragma once

namespace karto {

// fromDiskCard false ("Auflisten"): asks for the order and lists the whole index.
// fromDiskCard true ("Inhaltsliste"): the files of currentDiskName only.
void ListFiles(bool fromDiskCard);

}  // namespace karto
