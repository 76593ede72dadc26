// The command "Einlesen": one diskette into the open catalogue, as one DiskRecord
// and one FileRecord per file or archive member. A read-in that does not finish
// leaves nothing of the diskette in the catalogue.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/records.h"

namespace karto {

inline constexpr int kMaxDiskettes = 9999;

// The menu command; shows every outcome itself.
void ReadInDiskette();
// For an end of the program in the middle of a read-in: removes its diskette as
// ESC would. Nothing happens when no read-in has stored a diskette record.
void AbandonUnfinishedReadIn();

struct ReadInResult {
  bool ok = false;          // the whole diskette was read
  uint16_t fileCount = 0;   // plain files plus archives whose members were read
  bool diskAdded = false;   // a DiskRecord was inserted (to be removed unless ok)
  DiskRecord disk;          // the diskette read (for a re-read, not stored yet)
};
// Names the diskette in the drive (the naming menu when its label is missing or
// taken), asks for its user fields, then reads it as ReadDisketteInto does.
ReadInResult ReadInDrive(char driveLetter, int32_t capacity, int32_t freeBytes);
// The walk-and-store core of every read-in, without a question: the diskette
// record (name settled in currentDiskName, serial, capacity, free space, read date
// and user fields filled in; readInSession set up, its rereading flag telling a
// read-again) is stored with one record per file and archive member, or held for
// StoreReadAgain. Archives follow Settings().ArchiveMode; a failure is shown.
ReadInResult ReadDisketteInto(char driveLetter, const DiskRecord& disk);
// When a diskette read in whole reaches the disk: flushed at once (the screen's
// read-in), or by the caller's next flush (a batch flushes once for many). Until
// then a kill loses nothing written, for every record is in the files: the
// catalogue needs the rebuild, which names the diskette under way as incomplete.
enum class StoreFlush : uint8_t { kAtOnce, kByCaller };
// Completes a read-in as its result says: a whole one gets its file count (a
// read-again replaces the catalogued diskette, flushed at once), an unfinished one
// is removed; the catalogue is flushed as `flush` says. True when the diskette is
// now stored.
bool StoreReadIn(const ReadInResult& result, StoreFlush flush = StoreFlush::kAtOnce);

// The diskette-data form for the record's four user fields, starting with the
// values given by field number (1..4 at 0..3); false after ESC. The values it last
// accepted become ReadIn().rememberedUserFields, which the form without start
// values offers.
bool EditDiskData(DiskRecord& record, const std::array<std::string, 4>& startValues);
bool EditDiskData(DiskRecord& record);

// Catalogues one directory ("A:\" or "A:\TEXTE") of the diskette being read; sets
// readInSession.abort on ESC, on "Einlesen abbrechen" and when a record cannot be
// written.
void ReadDirectoryFiles(const std::string& path);
// Writes pendingList sorted by name as FileRecords of currentDiskName.
bool WritePendingEntries(const std::string& path);
// Adds the file records as one batch; false when one could not be written (shown).
bool WriteFileRecords(const std::vector<FileRecord>& records);
// Stores the count in the diskette's record; a count of 0 drops the diskette with
// the message that it is empty, and answers false.
bool SetDiskFileCount(uint16_t fileCount);
// A diskette read again (held in readInSession) takes the place of the catalogued
// one of its name; false when that failed (shown).
bool StoreReadAgain(DiskRecord disk, uint16_t fileCount);

}  // namespace karto
