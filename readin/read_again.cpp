// "Löschen und neu einlesen", once the diskette has been read again: the catalogued
// diskette of that name takes the new contents. Its own record stays and is
// rewritten, marked as not wholly read (file count 0) on disk before its first file
// record goes; the count is set only when every new record is written. A kill at any
// point leaves the diskette in the catalogue, whole or named incomplete by the
// rebuild, never gone.
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "engine/btree.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "readin/read_in.h"
#include "readin/read_in_session.h"
#include "readin/read_in_state.h"
#include "screens/error_display.h"
#include "ui/messages.h"
#include "ui/palette.h"

namespace karto {

namespace {

// Where a file lies on its diskette: a file read again there keeps its description.
std::string Place(const FileRecord& file) {
  return file.directory + '\0' + file.fileName + '\0' + file.extension + '\0' + file.archiveName;
}

// The diskette's file records by FileDiskNameIndex: each one's number and its place.
bool CataloguedFiles(const std::string& name, std::vector<int32_t>& numbers,
                     std::map<std::string, std::string>& descriptions) {
  RecordFile* table = Catalogue().FileTable;
  int32_t number = 0;
  FindExactKey(table, kFileDiskNameIndex, number, name);
  std::string key = name;
  while (dbOk && key == name) {
    FileRecord file;
    if (!ReadFileRecord(number, file)) return false;
    numbers.push_back(number);
    if (!file.description.empty()) descriptions.emplace(Place(file), file.description);
    NextEntry(table, kFileDiskNameIndex, number, key);
  }
  ResetStatus();  // the end of the index or another diskette's key ends the walk
  return true;
}

bool Failed() {
  ShowErrorText(dbError);
  return false;
}

}  // namespace

bool StoreReadAgain(DiskRecord disk, uint16_t fileCount) {
  std::vector<FileRecord>& files = ReadIn().readInSession.heldFiles;
  if (fileCount == 0 || files.empty()) {
    ShowMessage("Diskette ist leer oder keine Dateien eingelesen!", Attr(attrError));
    return false;
  }
  int32_t diskNumber = 0;
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, diskNumber, disk.diskName);
  if (!dbOk) return Failed();
  std::vector<int32_t> oldFiles;
  std::map<std::string, std::string> descriptions;
  if (!CataloguedFiles(disk.diskName, oldFiles, descriptions)) return Failed();
  for (FileRecord& file : files) {
    const auto described = descriptions.find(Place(file));
    if (described != descriptions.end()) file.description = described->second;
  }

  disk.fileCount = 0;
  if (!WriteDiskRecord(diskNumber, disk)) return Failed();
  FlushAllRecordFiles();
  if (!dbOk) return Failed();
  for (const int32_t number : oldFiles) {
    FileRecord file;
    if (!ReadFileRecord(number, file)) return Failed();
    if (!DeleteFileRecord(file, number)) return false;
  }
  if (!WriteFileRecords(files)) return false;
  if (!WriteDiskFileCount(diskNumber, fileCount)) return Failed();
  FlushAllRecordFiles();
  if (!dbOk) return Failed();
  return true;
}

}  // namespace karto
