// The file list: 17 files at a time, one line each, in a file order chosen from the
// menu or as the files of the diskette on the card; scrolling, two column views,
// the diskette of a file (SPACE) and descriptions typed with the pick list.
#pragma once

#include <optional>
#include <string>

namespace karto {

// Without a diskette ("Auflisten"): asks for the order and lists the whole index.
// With one ("Inhaltsliste", F2 on the diskette card): that diskette's files only.
void ListFiles(const std::optional<std::string>& diskName = std::nullopt);

}  // namespace karto
