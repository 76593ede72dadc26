// The large catalogue the end-to-end browsing and printing jobs run on, and the
// same rows in an SQLite database for the sqlite3 program: 100 diskettes of 10,000
// files each, 100 files to a directory, one file in a hundred a .ZIP, every other
// one with a description. Both are built outside every timer, KARTO's through the
// record operations with a batch per diskette (as a read-in stores them), SQLite's
// with its indexes made before the rows, so that both name indexes grow the same
// way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/records.h"

namespace bench {

inline constexpr int kCatalogueDiskettes = 100;
inline constexpr int kFilesPerCatalogueDiskette = 10000;
inline constexpr int32_t kCatalogueFiles = kCatalogueDiskettes * kFilesPerCatalogueDiskette;
// The catalogue's DOS name on C: and its four files in the folder C: maps.
inline constexpr const char* kCatalogueName = "C:\\KAT\\GROSS";
inline constexpr const char* kCatalogueFolder = "KAT";
// The diskette whose file list is written to a text file: the last, End in the pick.
inline constexpr int kListedDiskette = kCatalogueDiskettes - 1;
// The rows of the first screen of a file list.
inline constexpr int kListRows = 17;

std::string CatalogueDiskName(int d);
karto::DiskRecord CatalogueDisk(int d);
// File n (0-based) of diskette d, made again from the numbers alone.
karto::FileRecord CatalogueFile(int d, int n);
// How many of the catalogue's files the mask *.ZIP finds.
int32_t CatalogueZipCount();
// The first screen of the file list in the order by size (ties by record number):
// each row's text as the list shows it, the name padded to 10, the extension to 5,
// the description.
std::vector<std::string> FirstRowsBySize();

// The catalogue as kCatalogueName with C: mapped to `folder`; false when that failed.
bool BuildKartoCatalogue(const std::string& folder);
// The same rows at `path`: a table of files with indexes on the diskette and the
// name key, the diskettes, the field names and the search's result table, and the
// view `listing`, the file list of diskette kListedDiskette line by line as the
// list writes it to a text file.
bool BuildSqliteCatalogue(const std::string& path);

}  // namespace bench
