// After a rebuild: diskettes whose file records do not match their file count. A
// read-in stores its diskette record with file count 0 and the real count at the
// end, and "Löschen" sets the count to 0 before it removes the file records, then
// the diskette record, so a killed read-in or deletion leaves a diskette with count
// 0 (or at worst file records without their diskette). Damage (a data file cut
// short) loses file records of diskettes whose count stayed. All of them are made
// visible here, so that the user can delete and read them again.
#pragma once

#include <string>
#include <vector>

namespace karto {

// For the closed catalogue of the two data files: counts each diskette's file
// records as the read-in counts its files (the members of one archive are one
// file), gives file records of a diskette name without a diskette record one with
// file count 0, and returns the names of every diskette whose count is 0 or
// differs from what is left. Each is also appended to the report file NAME.MSG, as
// "Diskette »NAME« unvollständig eingelesen" (count 0) or "Diskette »NAME«: 2058
// von 10000 Dateien vorhanden". Reports through dbOk/dbError.
std::vector<std::string> MarkIncompleteDiskettes(const std::string& diskDataName,
                                                 const std::string& fileDataName);

}  // namespace karto
