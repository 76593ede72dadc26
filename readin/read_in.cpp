#include "readin/read_in.h"

#include <array>
#include <limits>
#include <string>

#include "catalogue/catalogue_state.h"
#include "catalogue/day_number.h"
#include "catalogue/error_texts.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "engine/btree.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "readin/delete_diskette.h"
#include "readin/directory_tree.h"
#include "readin/disk_naming.h"
#include "readin/drives.h"
#include "readin/read_in_session.h"
#include "readin/read_in_state.h"
#include "screens/desktop.h"
#include "screens/error_display.h"
#include "screens/masks.h"
#include "screens/program_hooks.h"
#include "ui/ask_choice.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

// The four user fields (by field number) of the catalogued diskette of that name.
bool CataloguedUserFields(const std::string& name, std::array<std::string, 4>& fields) {
  int32_t number = 0;
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, number, name);
  DiskRecord old;
  if (!dbOk || !ReadDiskRecord(number, old)) {
    ShowErrorText(dbError);
    return false;
  }
  for (int slot = 1; slot <= 4; ++slot) fields[static_cast<std::size_t>(slot - 1)] = old.UserField(slot);
  return true;
}

// A flush that fails leaves the catalogue marked as not closed properly; the user
// must hear of it, or the diskette would look safely stored.
void FlushCatalogueFiles() {
  FlushAllRecordFiles();
  if (!dbOk) ShowErrorText(dbError);
}

// Another diskette (an image replaced) in the middle of a read-in would mix two
// diskettes under one name. Only a serial number tells them apart; a drive without
// one (0) cannot be checked.
bool DisketteChanged(char driveLetter, int32_t serialNumber) {
  const int32_t now = static_cast<int32_t>(DiskSerialNumber(driveLetter - 'A' + 1));
  if (serialNumber == 0 || now == 0 || now == serialNumber) return false;
  ShowError("Diskette während des Einlesens gewechselt!"_cp);
  return true;
}

// The diskette record of a read-in that did not finish, with the file records
// written so far. DeleteDiskette flushes when it is done.
void RemoveUnfinishedDiskette(uint16_t fileCount) {
  ReadIn().readInSession.unfinishedDiskStored = false;
  if (fileCount > 0) {
    DeleteDiskette(Catalogue().currentDiskName, false);
    return;
  }
  int32_t diskNumber = 0;
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, diskNumber, Catalogue().currentDiskName);
  if (dbOk) DeleteDiskRecord(Catalogue().currentDiskName, diskNumber);
  else ShowErrorText(dbError);
  FlushCatalogueFiles();
}

}  // namespace

ReadInResult ReadInDrive(char driveLetter, int32_t capacity, int32_t freeBytes) {
  ReadIn().readInSession = {};
  if (!ChooseDiskName(driveLetter)) return {};

  DiskRecord disk;
  ClearDiskRecord(disk);
  disk.diskName = Catalogue().currentDiskName;
  disk.serialNumber = static_cast<int32_t>(DiskSerialNumber(driveLetter - 'A' + 1));
  disk.capacity = capacity;
  disk.freeBytes = freeBytes;
  disk.readDate = ReadDateText(TodayDayNumber());
  // A diskette read again offers what was typed for it before.
  std::array<std::string, 4> startValues = ReadIn().rememberedUserFields;
  if (ReadIn().readInSession.rereading && !CataloguedUserFields(disk.diskName, startValues)) return {};
  if (!EditDiskData(disk, startValues)) return {};
  return ReadDisketteInto(driveLetter, disk);
}

ReadInResult ReadDisketteInto(char driveLetter, const DiskRecord& named) {
  ReadInResult result;
  const auto finish = [&] {
    ClearDirectoryList();
    ReadIn().pendingList.Clear();
    return result;
  };
  DiskRecord& disk = result.disk;
  disk = named;
  const bool rereading = ReadIn().readInSession.rereading;
  disk.sourceDrive = driveLetter;
  MaskReadIn(driveLetter);
  if (!rereading) {
    int32_t diskNumber = 0;
    if (!AddDiskRecord(disk, diskNumber)) return finish();
    result.diskAdded = true;
    ReadIn().readInSession.unfinishedDiskStored = true;
  }

  ReadIn().treeStale = true;
  const uint8_t drive = static_cast<uint8_t>(driveLetter - 'A');
  const uint32_t linksLeftOut = dos::LinksLeftOut(drive);
  const uint16_t walkError = ReadDirectoryTree(driveLetter, false);
  ReadIn().treeStale = true;  // walked without display names: of no use to the file manager
  if (walkError) {
    ShowErrorText(walkError);
    ReadIn().readInSession.abort = true;
  }
  ShowKeyLine(MarkedText("~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  for (const DirectoryEntry& directory : ReadIn().DirectoryList) {
    if (ReadIn().readInSession.abort) break;
    if (DisketteChanged(driveLetter, disk.serialNumber)) {
      ReadIn().readInSession.abort = true;
      break;
    }
    ReadDirectoryFiles(directory.path);
    if (ReadIn().readInSession.abort) break;
    if (CheckAbort("Einlesen")) {
      ReadIn().readInSession.abort = true;
      break;
    }
  }
  result.ok = !ReadIn().readInSession.abort;
  // A directory drive does not follow links out of its folder; the user hears of them.
  if (result.ok && dos::LinksLeftOut(drive) != linksLeftOut) {
    ShowError(std::string("Verknüpfungen aus dem Ordner von "_cp) + driveLetter + ": hinaus nicht eingelesen");
  }
  result.fileCount = ReadIn().readInSession.fileCounter;
  return finish();
}

void ReadInDiskette() {
  if (!Catalogue().catalogueOpen) return;
  if (IndexEntryCount(Catalogue().DiskTable, kDiskNameIndex) >= kMaxDiskettes) {
    ShowMessage(std::string("Datei enthält bereits "_cp) + IntToText(kMaxDiskettes) + " Disketten!",
                Attr(attrError));
    return;
  }
  const char letter = DriveMenu(11, 4, "von Laufwerk");
  if (letter == kKeyEscape) return;
  const uint8_t driveNumber = static_cast<uint8_t>(letter - 'A' + 1);
  const int32_t capacity = dos::DiskCapacity(driveNumber);
  if (capacity < 0) {
    ShowErrorText(dos::kNotReady);
    return;
  }
  const int32_t freeBytes = dos::DiskFree(driveNumber);
  // Nothing stored on it. Counts of big drives are both clamped to the same
  // ceiling, which says nothing about their contents.
  if (freeBytes == capacity && capacity < std::numeric_limits<int32_t>::max()) {
    ShowErrorText(dos::kFileNotFound);
    return;
  }
  if (!IsRemovableDrive(driveNumber)) {
    const std::string question =
        std::string("»"_cp) + letter + std::string("« ist kein Diskettenlaufwerk! Trotzdem einlesen?"_cp);
    if (AskChoice(11, 6, question, kAnswerYes, 2, true) != kAnswerYes) return;
  }

  if (!StoreReadIn(ReadInDrive(letter, capacity, freeBytes))) return;
  UpdateStatusLine();
  // The label of the diskette just read, offered with a question.
  if (Hooks().editLabelForDisk) Hooks().editLabelForDisk(Catalogue().currentDiskName, true, 8, 6);
}

bool StoreReadIn(const ReadInResult& result, StoreFlush flush) {
  if (result.ok && ReadIn().readInSession.rereading) {
    const bool stored = StoreReadAgain(result.disk, result.fileCount);
    ReadIn().readInSession.heldFiles.clear();
    return stored;
  }
  ReadIn().readInSession.heldFiles.clear();
  if (result.ok) {
    // The file count is part of what must be on disk: the flush comes after it, so
    // that a finished read-in never leaves the catalogue to be rebuilt.
    const bool stored = SetDiskFileCount(result.fileCount);
    ReadIn().readInSession.unfinishedDiskStored = false;
    if (flush == StoreFlush::kAtOnce || !stored) FlushCatalogueFiles();
    return stored;
  }
  if (!result.diskAdded) {
    FlushCatalogueFiles();
    return false;
  }
  RemoveUnfinishedDiskette(result.fileCount);
  return false;
}

void AbandonUnfinishedReadIn() {
  if (!ReadIn().readInSession.unfinishedDiskStored || !Catalogue().catalogueOpen) return;
  RemoveUnfinishedDiskette(ReadIn().readInSession.fileCounter);
}

}  // namespace karto
