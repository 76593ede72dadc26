// The catalogue's records as rows of named cells in UTF-8, the one description of
// which fields the exports and the search's CSV carry and how each is written.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "catalogue/records.h"

namespace karto {

struct Cell {
  std::string text;     // UTF-8
  bool number = false;  // written without quotes in JSON
};
using Row = std::vector<Cell>;

// The columns of a file row: diskette, directory, name, extension, size, date,
// time, archive, description.
std::vector<std::string> FileColumns();
Row FileRow(const FileRecord& file);

// The columns of a diskette row: label, serial, capacity, free space, read date,
// source drive, then the four user fields under their configured names (CP437, as
// KARTO.CFG keeps them), slot 1 first.
std::vector<std::string> DiskColumns(const std::array<std::string, 4>& fieldNames);
Row DiskRow(const DiskRecord& disk);
// Where the user fields begin in a diskette row.
inline constexpr std::size_t kDiskUserFieldsAt = 6;

// A DOS packed date and time as ISO 8601 ("1994-03-12", "13:45:10"); a date
// without month or day gives "".
std::string IsoDate(int32_t timeStamp);
std::string IsoTime(int32_t timeStamp);
// A serial number as DOS shows it ("1A2B-3C4D").
std::string SerialText(int32_t serialNumber);

}  // namespace karto
