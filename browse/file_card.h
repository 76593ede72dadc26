// The file card view: one file at a time on a full-screen card with the data of its
// diskette, walked in one of the file orders, with type-ahead under a text order and
// an in-place edit of the description and the diskette's user fields.
#pragma once

#include "catalogue/records.h"

namespace karto {

enum class FileCardMode {
  kBrowse,        // "Dateien zeigen": asks for the order first
  kSearchResult,  // after "Dateisuche": walks the search result in FileSelectIndex
};

void ShowFileCards(FileCardMode mode);

// The values of the card (the mask is MaskFileCard): the diskette part, and the
// file part.
void DrawFileCardDisk(const DiskRecord& disk);
void DrawFileCardFile(const FileRecord& file);

}  // namespace karto
