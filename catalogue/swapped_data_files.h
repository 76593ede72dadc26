// A catalogue's two data files under each other's names (a copy or a restore that
// mixed them up): the .DSD holding file records, the .DFD diskette records. The
// rebuild knows them by their record lengths and puts them right before it starts:
// the file records become the save file, from which the file table's rebuild goes
// on as after a kill, and the diskette records the .DSD.
#pragma once

#include <string>

namespace karto {

// Whether the data files are swapped, or were being put right when the program was
// killed (the .DSD gone, the .DFD holding diskette records, the save file the file
// records). Reads only; the engine status stays.
bool DataFilesSwapped(const std::string& diskDataName, const std::string& fileDataName);

// Puts swapped data files in place, each rename a step a kill may end and the next
// rebuild finishes. Reports through dbOk/dbError.
bool PutSwappedDataFilesInPlace(const std::string& diskDataName, const std::string& fileDataName);

}  // namespace karto
