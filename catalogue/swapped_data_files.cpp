/*
 * Tells the two data files apart by record length and undoes a swap with two renames. The names on
 * disk carry the progress: after the first rename the .DSD is missing and the save file holds file
 * records, a state the check also accepts, so a later call finishes the job.
 */
#include "catalogue/swapped_data_files.h"

#include "catalogue/rebuild_file.h"
#include "catalogue/records.h"
#include "engine/dos_file.h"
#include "engine/status.h"

namespace karto {

namespace {

bool Holds(const std::string& name, std::size_t recordLength) {
  return DataFileRecordLength(name) == static_cast<int32_t>(recordLength);
}

// Puts dbOk and dbError back after the probe, so that asking leaves the status as it was.
bool Exists(const std::string& name) {
  const bool ok = dbOk;
  const uint16_t code = dbError;
  const bool exists = DosExists(name);
  dbOk = ok;
  dbError = code;
  return exists;
}

bool Rename(const std::string& from, const std::string& to) {
  DosFileHandle file;
  DosPrepareHandle(file, from);
  return DosRename(file, to);
}

}  // namespace

bool DataFilesSwapped(const std::string& diskDataName, const std::string& fileDataName) {
  if (!Holds(fileDataName, kDiskRecordLength)) return false;
  const std::string save = SaveFileName(diskDataName);
  if (Holds(diskDataName, kFileRecordLength)) return !Exists(save);
  return !Exists(diskDataName) && Holds(save, kFileRecordLength);
}

bool PutSwappedDataFilesInPlace(const std::string& diskDataName, const std::string& fileDataName) {
  ResetStatus();
  // Skipped when an earlier call got this far. If this rename fails, the second must not run, as
  // its target name is still taken.
  if (Exists(diskDataName) && !Rename(diskDataName, SaveFileName(diskDataName))) return false;
  return Rename(fileDataName, diskDataName);
}

}  // namespace karto
