// The report file NAME.MSG of a catalogue's rebuild: after the dumps of duplicate
// records, one line for each thing the user must know (diskettes not whole, data
// files that were swapped).
#pragma once

#include <string>
#include <vector>

namespace karto {

// Appends the lines (CR LF after each) to the report file beside the data file
// (its name with the extension MSG), creating it when there is none. Reports
// through dbOk/dbError.
bool AppendReportLines(const std::string& dataName, const std::vector<std::string>& lines);

}  // namespace karto
