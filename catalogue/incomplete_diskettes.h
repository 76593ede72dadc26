// After a rebuild: diskettes whose read-in never finished. A read-in stores its
// diskette record with file count 0 and the real count at the end, and "Löschen"
// sets the count to 0 before it removes the file records, then the diskette record,
// so a killed read-in or deletion leaves a diskette with count 0 (or at worst file
// records without their diskette). Both are made visible here, so that the user can
// delete and read again.
#pragma once

#include <string>
#include <vector>

namespace karto {

// For the closed catalogue of the two data files: gives file records of a diskette
// name without a diskette record one with file count 0, and returns the names of
// every diskette with file count 0, each also appended to the report file NAME.MSG
// as "Diskette »NAME« unvollständig eingelesen". Reports through dbOk/dbError.
std::vector<std::string> MarkIncompleteDiskettes(const std::string& diskDataName,
                                                 const std::string& fileDataName);

}  // namespace karto
