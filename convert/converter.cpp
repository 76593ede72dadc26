/*
 * Copies the diskette and file tables of an old catalogue into two newly created ones, record by
 * record, and inserts the keys anew instead of copying the index files. One Conversion object
 * holds the names and the open tables for the run. Run makes its checks, opens the old pair,
 * creates the new pair, converts diskettes and then files, and closes. An error before the
 * conversion goes through Fatal, which closes whatever is open by then; a failed insert is
 * reported and ends only the walk of its table.
 */
#include "convert/converter.h"

#include <vector>

#include "catalogue/key_text.h"
#include "catalogue/keys.h"
#include "catalogue/tables.h"
#include "convert/old_disk_record.h"
#include "engine/btree.h"
#include "engine/dos_file.h"
#include "engine/page_cache.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "platform/dos.h"

namespace karto {

namespace {

using namespace cp437_literals;

constexpr char kBell = '\a';

// The four tables of one run and the console they report to.
class Conversion {
 public:
  Conversion(Console& console, int pageBuffers) : console_(console), pageBuffers_(pageBuffers) {}

  int Run(std::span<const std::string> parameters);

 private:
  struct Names {
    std::string oldDisk, oldFile, newDisk, newFile;
  };

  // Ends the run with a message: closes what is open first, as the normal end does.
  int Fatal(std::string_view message);
  bool OpenOld(int kind, const std::string& dataName, RecordFile*& table, int indexCount,
               int32_t recordLength);
  bool CreateNew(int kind, const std::string& dataName, RecordFile*& table);
  void ConvertDisks();
  void ConvertFiles();
  void CloseAll();

  Console& console_;
  int pageBuffers_;
  Names names_;
  // A null pointer means the table is not open; CloseAll goes by this, so a failed open or create
  // must leave null here.
  RecordFile* oldDisks_ = nullptr;
  RecordFile* oldFiles_ = nullptr;
  RecordFile* newDisks_ = nullptr;
  RecordFile* newFiles_ = nullptr;
};

std::string NotFound(std::string_view name) { return std::string(name) + " nicht gefunden!"; }

// True when both names lead to the same file: converting a catalogue onto itself
// would truncate the old tables before they are read.
bool SameFile(const std::string& a, const std::string& b) {
  std::string fullA, fullB;
  // If either path cannot be resolved, the names count as the same file only when they are spelt
  // alike.
  if (dos::FullPath(a, fullA) != dos::kOk || dos::FullPath(b, fullB) != dos::kOk) return a == b;
  return fullA == fullB;
}

// The order protects an existing target: parameter checks, the overwrite question and the format
// check of both old tables come before CreateNew, so a run refused by any of them leaves the
// target tables untouched.
int Conversion::Run(std::span<const std::string> parameters) {
  if (parameters.size() != 2 || parameters[0].size() > kMaxConverterNameLength ||
      parameters[1].size() > kMaxConverterNameLength)
    return Fatal("Aufruf: WANDLER  Dateiname-alt  Dateiname-neu");
  const std::string oldBase = cp437::UpperCase(parameters[0]);
  const std::string newBase = cp437::UpperCase(parameters[1]);

  names_.oldDisk = WithExtension(oldBase, "DSD");
  if (!DosExists(names_.oldDisk)) return Fatal("Datei " + NotFound(names_.oldDisk));
  names_.newDisk = WithExtension(newBase, "DSD");
  if (SameFile(names_.oldDisk, names_.newDisk))
    return Fatal("FEHLER beim anlegen von : " + names_.newDisk);
  if (DosExists(names_.newDisk)) {
    console_.Line(std::string(1, kBell));
    console_.Line("ACHTUNG! Datei " + names_.newDisk + std::string(" wird überschrieben!"_cp));
    console_.Line("");
    console_.Line("Programm abbrechen mit <ESC>, weiter mit beliebiger Taste ...");
    const int key = console_.WaitKey();
    // A negative key means that input is closed; nobody can agree to the overwriting then, so it
    // counts as a stop.
    if (key == kEscapeKey || key < 0) return 1;
  }
  names_.oldFile = WithExtension(oldBase, "DFD");
  if (!DosExists(names_.oldFile)) return Fatal("Datei " + NotFound(names_.oldFile));
  names_.newFile = WithExtension(newBase, "DFD");

  // Set up before the first table is opened, so a failure here has nothing to close.
  if (InitPageCache(pageBuffers_) == 0) return Fatal("Zu wenig RAM-Speicher!");

  for (const auto& index : {WithExtension(oldBase, "DSI"), WithExtension(oldBase, "DFI")})
    if (!DosExists(index)) return Fatal(NotFound(index));
  // A failed OpenOld or CreateNew has already reported and closed everything through Fatal, so Run
  // just returns, and the short circuit keeps the second table from being opened after that.
  if (!OpenOld(kDiskTableKind, names_.oldDisk, oldDisks_, kOldDiskIndexCount,
               kOldDiskRecordLength) ||
      !OpenOld(kFileTableKind, names_.oldFile, oldFiles_, kOldFileIndexCount,
               kFileRecordLength))
    return 0;
  if (!CreateNew(kDiskTableKind, names_.newDisk, newDisks_) ||
      !CreateNew(kFileTableKind, names_.newFile, newFiles_))
    return 0;

  ConvertDisks();
  ConvertFiles();
  CloseAll();
  return 0;
}

int Conversion::Fatal(std::string_view message) {
  CloseAll();
  console_.Line("");
  console_.Line(std::string(1, kBell) + std::string(message));
  console_.Line("");
  return 0;
}

bool Conversion::OpenOld(int kind, const std::string& dataName, RecordFile*& table,
                         int indexCount, int32_t recordLength) {
  OpenTableFile(table, dataName, *LayoutOf(kind));
  if (!dbOk) {
    // Cleared before Fatal, whose CloseAll would otherwise try to close a table that never opened.
    table = nullptr;
    Fatal(std::string("FEHLER beim öffnen von : "_cp) + dataName);
    return false;
  }
  // The open call takes only the extensions from the current layout, so the old format is
  // recognised here. An old diskette table has 1 index and 108-byte records, an old file table 4
  // indexes; a current catalogue, with 2 and 3, is refused. The table pointer stays set, so that
  // Fatal closes the table.
  if (IndexCount(table) != indexCount || RecordLength(table) != recordLength) {
    Fatal("Falsches Dateiformat!");
    return false;
  }
  return true;
}

bool Conversion::CreateNew(int kind, const std::string& dataName, RecordFile*& table) {
  CreateTableFile(table, dataName, *LayoutOf(kind));
  if (!dbOk) {
    table = nullptr;
    Fatal("FEHLER beim anlegen von : " + dataName);
    return false;
  }
  return true;
}

// Walks index 1 of an old table, which holds only records in use, and hands each
// record to convert; stops when the index is exhausted, cannot be read, or convert
// fails. The walk takes at most as many steps as the table has slots, so that a
// damaged index cannot keep it going.
template <typename Convert>
void WalkOldTable(RecordFile* table, std::vector<uint8_t>& buffer, Convert convert) {
  RewindIndex(table, 1);
  const int32_t limit = RecordSlots(table);
  for (int32_t step = 0; dbOk && step < limit; ++step) {
    int32_t recordNumber = 0;
    std::string key;
    NextEntry(table, 1, recordNumber, key);
    if (!dbOk) return;
    // The buffer must hold a full record of this table; callers size it with the record length
    // that OpenOld has checked.
    ReadRecord(table, recordNumber, buffer.data());
    // The reset is what lets the walk go on: after a failed read dbOk is false and would end the
    // loop. The skipped entry still counts as a step towards the limit.
    if (!dbOk || RecordStatus(buffer.data()) != 0) {
      ResetStatus();  // a damaged entry: skip it, the others still convert
      continue;
    }
    if (!convert(buffer.data())) return;
  }
}

void Conversion::ConvertDisks() {
  std::vector<uint8_t> old(kOldDiskRecordLength);
  WalkOldTable(oldDisks_, old, [&](const uint8_t* bytes) {
    const DiskRecord record = ConvertOldDiskRecord(bytes);
    const DiskBytes converted = ToBytes(record);
    int32_t number = 0;
    InsertRecord(newDisks_, number, converted.data());
    // The key gets the number InsertRecord gave in the new table, not the one from the old table.
    if (dbOk) InsertKey(newDisks_, kDiskNameIndex, number, DiskKey(record, kDiskNameIndex));
    if (!dbOk) console_.Line(std::string("FEHLER beim Einfügen in "_cp) + names_.newDisk);
    // False ends the walk, so the message appears at most once for this table.
    return dbOk;
  });
}

void Conversion::ConvertFiles() {
  std::vector<uint8_t> old(kFileRecordLength);
  WalkOldTable(oldFiles_, old, [&](const uint8_t* bytes) {
    FileRecord record = FileFromBytes(bytes);
    record.status = 0;
    const FileBytes converted = ToBytes(record);
    int32_t number = 0;
    InsertRecord(newFiles_, number, converted.data());
    for (int index : {kFileDiskNameIndex, kFileNameIndex}) {
      const std::string key = FileKey(record, index);
      // A record without a key for an index gets no entry there. The dbOk test stops further
      // inserts after a failure, so that the failure is still in dbOk when it is reported below.
      if (dbOk && !key.empty()) InsertKey(newFiles_, index, number, key);
    }
    if (!dbOk) console_.Line(std::string("FEHLER beim Einfügen in "_cp) + names_.newFile);
    return dbOk;
  });
}

// Closes the new tables first and reports their failures, since they were written in this run; the
// old ones were only read from, and their result is ignored. The pointers end up null, so calling
// it again closes nothing twice, and calling it with no table open just prints the line.
void Conversion::CloseAll() {
  console_.Line("Beim Dateischließen..."_cp);
  const std::pair<RecordFile**, const std::string*> reported[] = {{&newDisks_, &names_.newDisk},
                                                                  {&newFiles_, &names_.newFile}};
  for (auto [table, name] : reported) {
    if (!*table) continue;
    CloseRecordFile(*table);
    if (!dbOk) console_.Line("FEHLER beim Schließen von :" + *name);
    *table = nullptr;
  }
  if (oldDisks_) CloseRecordFile(oldDisks_);
  if (oldFiles_) CloseRecordFile(oldFiles_);
  oldDisks_ = oldFiles_ = nullptr;
}

}  // namespace

int RunConverter(std::span<const std::string> parameters, Console& console, int pageBuffers) {
  Conversion conversion(console, pageBuffers);
  return conversion.Run(parameters);
}

}  // namespace karto
