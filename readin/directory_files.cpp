// One directory of the diskette being read: its files and archive members
// collected in pendingList, then written sorted by name.
#include <chrono>
#include <string>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "engine/btree.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/dos.h"
#include "readin/archive_readers.h"
#include "readin/archive_type.h"
#include "readin/read_in.h"
#include "readin/read_in_session.h"
#include "readin/read_in_state.h"
#include "screens/config_record.h"
#include "screens/error_display.h"
#include "screens/menus.h"
#include "ui/file_names.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/window.h"

namespace karto {

namespace {

constexpr uint8_t kEveryEntryButLabels = 0x37;
// Answers of AskReadArchive besides ESC (0) and "Einlesen abbrechen" (4).
constexpr int kReadYes = 1, kReadNo = 2, kReadList = 3;

bool HasArchiveExtension(const std::string& extension) {
  for (const char* known : {".ARC", ".ZIP", ".PAK", ".LZH", ".ARJ", ".ZOO"})
    if (extension == known) return true;
  return false;
}

void ShowFileCounter() {
  WriteAt(23, 15, Attr(attrValue), PadRight(IntToText(ReadIn().readInSession.fileCounter), 10));
}

void ShowCurrentName(const std::string& name, int width) {
  WriteAt(23, 17, Attr(attrValue), PadRight(FormatShortName(name, true), width));
}

// Whether the entry's members went into pendingList; false leaves it a plain file.
// Sets the abort flag when the user stops the read-in at the archive question.
bool ReadArchiveEntry(const std::string& prefix, const std::string& name) {
  std::string extension = SplitPath(name, kPathExtension);
  if (!HasArchiveExtension(extension)) return false;
  const std::string fullPath = prefix + name;
  if (!DetectArchiveType(fullPath, extension)) return false;
  int answer = kReadYes;
  if (Settings().ArchiveMode == ArchiveAsk) {
    // The user looks at the progress while answering: it is brought up to date.
    ShowFileCounter();
    ShowCurrentName(name, 40);
    SaveKeyLine();
    answer = AskReadArchive();
    RestoreKeyLine();
  }
  if (answer != kReadYes && answer != kReadNo && answer != kReadList) {
    ReadIn().readInSession.abort = true;
    return false;
  }
  if (answer == kReadNo) return false;
  return ReadArchiveMembers(extension, fullPath, answer == kReadList).ok;
}

void AddPlainFile(const dos::FindData& found) {
  PendingEntry entry;
  const std::size_t dot = found.name.find('.');
  entry.fileName = found.name.substr(0, dot);
  if (dot != std::string::npos) entry.extension = found.name.substr(dot + 1);
  entry.size = static_cast<int32_t>(found.size);
  entry.timeStamp = static_cast<uint32_t>(found.time) | (static_cast<uint32_t>(found.date) << 16);
  entry.description = found.longName.substr(0, kDescriptionMax);
  ReadIn().pendingList.Insert(std::move(entry));
}

}  // namespace

void ReadDirectoryFiles(const std::string& path) {
  ReadIn().pendingList.Clear();
  WriteAt(23, 16, Attr(attrValue), PadRight(path, 47));
  // A name of the previous directory (an archive asked about there) is not this one's.
  WriteAt(23, 17, Attr(attrValue), std::string(40, ' '));
  const std::string prefix = path.ends_with('\\') ? path : path + "\\";
  dos::FindData found;
  uint16_t error = dos::FindFirst(prefix + "*.*", kEveryEntryButLabels, found);
  while (error == dos::kOk && !ReadIn().readInSession.abort) {
    // Subdirectories come through DirectoryList; one with other attribute bits is
    // not walked and is catalogued here like a file.
    if (found.attributes != dos::kDirectory) {
      bool archiveRead = false;
      if (Settings().ArchiveMode != ArchiveNone) {
        archiveRead = ReadArchiveEntry(prefix, found.name);
        if (ReadIn().readInSession.abort) return;  // nothing of this directory is written
      }
      // The name and count of every file would be far more than anyone can read:
      // they are written, and ESC looked for, at the progress pace; the count again
      // at the end of each directory.
      const bool show = ReadIn().readInSession.progress.Due();
      if (!archiveRead) {
        if (show) ShowCurrentName(found.name, 12);
        AddPlainFile(found);
      }
      ++ReadIn().readInSession.fileCounter;
      if (show) {
        ShowFileCounter();
        if (CheckAbort("Einlesen")) ReadIn().readInSession.abort = true;
      }
    }
    error = dos::FindNext(found);
  }
  ShowFileCounter();
  // Anything but the end of the entries is a read error (an image cut short or
  // taken away, a directory gone): the diskette is not complete, and a read-in that
  // stored it as if it were would hide that. It ends as with ESC, with the text.
  if (!ReadIn().readInSession.abort && error != dos::kNoMoreFiles && error != dos::kFileNotFound) {
    ShowErrorText(error);
    ReadIn().readInSession.abort = true;
  }
  if (!ReadIn().readInSession.abort && !ReadIn().pendingList.Empty() && !WritePendingEntries(path))
    ReadIn().readInSession.abort = true;
}

bool WriteFileRecords(const std::vector<FileRecord>& records) {
  // The records are one batch: they reach the file together at its end.
  RecordFile* table = Catalogue().FileTable;
  BeginRecordBatch(table);
  const auto endBatch = [table](bool written) {
    const uint16_t code = dbError;
    EndRecordBatch(table);
    if (written && !dbOk) ShowErrorText(dbError);
    if (!written) Fail(code);  // the failure of the record stays the one reported
    return written && dbOk;
  };
  for (const FileRecord& record : records) {
    int32_t number = 0;
    if (!AddFileRecord(record, number)) {
      // The store leaves the message to its caller for file records.
      ShowErrorText(dbError);
      return endBatch(false);
    }
  }
  return endBatch(true);
}

bool WritePendingEntries(const std::string& path) {
  ReadIn().pendingList.SortByName();
  const std::string directory = path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
  FileRecord record;
  ClearFileRecord(record);
  std::vector<FileRecord> records;
  for (const PendingEntry& entry : ReadIn().pendingList) {
    record.diskName = Catalogue().currentDiskName;
    record.fileName = entry.fileName;
    record.extension = entry.extension.substr(0, 3);
    record.directory = directory;
    record.size = entry.size;
    record.timeStamp = static_cast<int32_t>(entry.timeStamp);
    record.archiveName = entry.archiveName;
    record.description = entry.description;
    records.push_back(record);
  }
  // A diskette read again is held until the whole of it has been read.
  if (ReadIn().readInSession.rereading) {
    std::vector<FileRecord>& held = ReadIn().readInSession.heldFiles;
    held.insert(held.end(), records.begin(), records.end());
    return true;
  }
  // One directory is one batch.
  return WriteFileRecords(records);
}

bool SetDiskFileCount(uint16_t fileCount) {
  int32_t number = 0;
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, number, Catalogue().currentDiskName);
  const bool found = dbOk;
  if (fileCount == 0) {
    if (found) DeleteDiskRecord(Catalogue().currentDiskName, number);
    ShowMessage("Diskette ist leer oder keine Dateien eingelesen!", Attr(attrError));
    return false;
  }
  if (!found) return false;
  if (!WriteDiskFileCount(number, fileCount)) {
    ShowErrorText(dbError);
    return false;
  }
  return true;
}

}  // namespace karto
