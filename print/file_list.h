// A diskette's file list, to the printer or to a text file: a header with the
// diskette's data and user fields, then its files directory by directory, in one of
// three styles. No page breaks; on the printer the list sets its own pitch, line
// spacing and margin, so that whatever was printed before (a label at 8 lines per
// inch with a margin) cannot shift it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/records.h"
#include "print/list_output.h"
#include "screens/menus.h"

namespace karto {

enum ListStyle : int {
  kListSizeAndDate = 1,    // "Größe, Datum und Uhrzeit"
  kListDescriptions = 2,   // "Dateibeschreibungen"
  kListBoth = 3,           // "Beides (in Schmalschrift)": condensed on the printer
};

// The text lines of the header, from the empty line after the pitch code to the
// last user field.
std::vector<std::string> ListHeaderLines(const DiskRecord& disk,
                                         const std::array<std::string, 4>& fieldNames);
// "  " and the directory padded with "-" to 50 (a longer one cut).
std::string DirectoryLine(const std::string& directory);
// One file's line in a style, at most 132 characters.
std::string FileLine(const FileRecord& file, int style);

// The two halves of the list on an open output. The header reads the diskette
// (a failure is shown and gives false). The body writes the files of diskName from
// FileDiskNameIndex; it returns true when the list came to its end or was stopped
// with ESC, false after a failure (shown).
bool WriteListHeader(ListOutput& out, const std::string& diskName,
                     const std::array<std::string, 4>& fieldNames);
bool WriteListBody(ListOutput& out, const std::string& diskName, int style);

// The command: the list of the diskette given (none when its name is empty),
// otherwise of the one the user picks, to the printer or a text file.
void PrintFileList(ListTarget target, const std::optional<std::string>& diskName = std::nullopt);

}  // namespace karto
