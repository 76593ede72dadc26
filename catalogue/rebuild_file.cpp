#include "catalogue/rebuild_file.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "catalogue/index_builder.h"
#include "catalogue/record_bytes.h"
#include "catalogue/record_reader.h"
#include "catalogue/records.h"
#include "engine/btree.h"
#include "engine/dos_file.h"
#include "engine/record_file.h"
#include "engine/status.h"

namespace karto {

namespace {

constexpr int32_t kLargestRecordLength = 65535;
// The counters are shown after this many records, and at the end of each phase.
constexpr int32_t kProgressEvery = 64;

// The record length a data file's header gives, if the header can be read.
std::optional<int32_t> HeaderRecordLength(const std::string& name) {
  DosFileHandle file;
  DosPrepareHandle(file, name);
  if (!DosOpen(file)) return std::nullopt;
  uint8_t field[4] = {};
  const bool read = DosReadAt(file, kDataHeaderRecordLengthOffset, sizeof field, field);
  DosClose(file);
  if (!read) return std::nullopt;
  return GetInt32(field);
}

bool WriteHeaderRecordLength(const std::string& name, int32_t length) {
  DosFileHandle file;
  DosPrepareHandle(file, name);
  if (!DosOpen(file)) return false;
  uint8_t field[4];
  PutInt32(field, length);
  const bool written = DosWriteAt(file, kDataHeaderRecordLengthOffset, sizeof field, field);
  const uint16_t code = dbError;
  DosClose(file);
  return written || Fail(code);
}

// The record length of one of the catalogue's tables.
bool IsTableRecordLength(int32_t length) {
  for (const int kind : {kDiskTableKind, kFileTableKind, kLabelTableKind})
    if (LayoutOf(kind)->recordLength == length) return true;
  return false;
}

bool RefusedByTheDrive(uint16_t code) {
  return code == dos::kAccessDenied || code == dos::kWriteProtected || code == dos::kSharingViolation ||
         code == kDriveNotReady;
}

}  // namespace

std::string SaveFileName(std::string_view name) {
  return WithExtension(SplitRecordFileName(name).workBase, "SAV");
}

std::optional<int32_t> DataFileRecordLength(std::string_view fileName) {
  const uint16_t code = dbError;
  const bool ok = dbOk;
  const std::string name(fileName);
  const std::optional<int32_t> length = DosExists(name) ? HeaderRecordLength(name) : std::nullopt;
  dbOk = ok;
  dbError = code;
  return length;
}

std::optional<int32_t> SaveFileRecordLength(std::string_view name) {
  return DataFileRecordLength(SaveFileName(name));
}

namespace {

// A file the rebuild must replace or delete, and that cannot be written, is refused
// before anything is moved (its code, access denied or write-protected, stays).
bool WritableIfPresent(const std::string& name) {
  if (!DosExists(name)) return dbOk;
  DosFileHandle file;
  DosPrepareHandle(file, name);
  if (!DosOpen(file)) return false;
  return DosClose(file);
}

// Sets the openFlag of a data file, so that a pair whose rebuild stopped half-way
// cannot be opened (and used) before the rebuild is finished.
void MarkNotClosedProperly(const std::string& name) {
  DosFileHandle file;
  DosPrepareHandle(file, name);
  if (!DosOpen(file)) return;
  const uint8_t flag = 1;
  DosWriteAt(file, kDataHeaderOpenFlagOffset, 1, &flag);
  DosClose(file);
}

std::string Crlf(std::string line) { return line + "\r\n"; }

class Rebuild {
 public:
  Rebuild(std::string_view name, const TableLayout& layout, int32_t oldLength, const RebuildKeyFunction& keyOf,
          const RebuildCopyFunction& copy, const RebuildProgress& progress)
      : names_(SplitRecordFileName(name)),
        layout_(layout),
        newLength_(layout.recordLength),
        indexCount_(layout.indexCount),
        oldLength_(oldLength),
        keyOf_(keyOf),
        copy_(copy),
        progress_(progress) {
    dataName_ = WithExtension(names_.dataBase, layout.dataExtension);
    indexName_ = WithExtension(names_.indexBase, layout.indexExtension);
    DosPrepareHandle(save_, WithExtension(names_.workBase, "SAV"));
    DosPrepareHandle(report_, WithExtension(names_.dataBase, "MSG"));
  }

  void Run();

 private:
  bool MoveDataToSaveFile();
  void PutDataFileBack();
  bool CopyPhase();
  bool KeyPhase();
  bool KeysOfIndex(int index, int32_t count, DosFileHandle& data, std::vector<int32_t>& refused);
  bool RemoveDuplicate(int index, int32_t number);
  bool ReportDuplicate(const std::string& key, int index, const std::vector<uint8_t>& record);
  bool Fail(uint16_t code) { return karto::Fail(code); }
  void Progress(int index, int32_t first, int32_t second) {
    if (progress_) progress_(index, first, second);
  }
  // Ends the rebuild early: keeps the first failure, closes what is open.
  void Abandon();

  RecordFileNames names_;
  const TableLayout& layout_;
  int32_t newLength_;
  int indexCount_;
  int32_t oldLength_;
  const RebuildKeyFunction& keyOf_;
  const RebuildCopyFunction& copy_;
  const RebuildProgress& progress_;
  std::string dataName_, indexName_;
  DosFileHandle save_, report_;
  RecordFile* pair_ = nullptr;
  // True while the save file holds the only whole copy of the old records.
  bool saveHoldsData_ = false;
  std::vector<uint8_t> block_, newRecord_;
};

void Rebuild::Run() {
  ResetStatus();
  if (oldLength_ > kLargestRecordLength || newLength_ > kLargestRecordLength)
    return void(Fail(kRecordLengthTooLarge));
  if (oldLength_ < kMinRecordLength || newLength_ < kMinRecordLength)
    return void(Fail(kRecordLengthTooSmall));
  if (!WritableIfPresent(dataName_) || !WritableIfPresent(indexName_) || !WritableIfPresent(save_.name))
    return;
  if (!MoveDataToSaveFile()) return;
  saveHoldsData_ = true;
  CreateTableFile(pair_, names_.dataBase + ";" + names_.indexBase, layout_);
  if (!dbOk) {
    pair_ = nullptr;
    return Abandon();
  }
  try {
    block_.resize(RecordReader::kBlockRecords *
                  static_cast<std::size_t>(std::max(oldLength_, newLength_)));
    newRecord_.resize(static_cast<std::size_t>(newLength_));
  } catch (const std::bad_alloc&) {
    Fail(kNoRebuildBuffers);
    return Abandon();
  }
  if (!CopyPhase() || !KeyPhase()) return Abandon();
  block_.clear();
  newRecord_.clear();
  if (report_.handle != dos::kNoHandle) DosClose(report_);
  CloseRecordFile(pair_);
}

bool Rebuild::MoveDataToSaveFile() {
  // A save file left by an interrupted rebuild holds the old records: it is the
  // source, and the data file beside it is only a partial copy. The test comes
  // first so that the save file can never be replaced by that copy.
  if (DosExists(save_.name)) {
    const std::optional<int32_t> length = HeaderRecordLength(save_.name);
    ResetStatus();
    return (length && *length == oldLength_) || Fail(kNoUsableSaveFile);
  }
  ResetStatus();
  // A data file with another table's record length holds that table's records:
  // rebuilding it with this length would turn them into rubbish. Any other length
  // is a damaged header; the records are read by the length this table's must
  // have, and the header is mended first, so that a save file left by a kill says
  // whose records it holds.
  const std::optional<int32_t> length = HeaderRecordLength(dataName_);
  ResetStatus();
  if (length && *length != oldLength_) {
    if (IsTableRecordLength(*length)) return Fail(kNoUsableSaveFile);
    if (!WriteHeaderRecordLength(dataName_, oldLength_)) return false;
  }

  DosFileHandle data;
  DosPrepareHandle(data, dataName_);
  if (DosRename(data, save_.name)) return true;
  // A folder that cannot be written, a write-protected or missing diskette: the
  // user reads why.
  if (RefusedByTheDrive(dbError)) return false;
  ResetStatus();
  if (names_.workBase == names_.dataBase) return Fail(kNoUsableSaveFile);
  // The save file lies on another drive: copy it there instead.
  DosDelete(indexName_);
  ResetStatus();
  return DosCopyFile(dataName_, save_.name, true);
}

bool Rebuild::CopyPhase() {
  if (!DosOpen(save_)) return false;
  RecordReader reader(save_, oldLength_, block_);
  if (!reader.Start()) return false;
  // One batch: the records are appended in large writes, not one by one.
  BeginRecordBatch(pair_);
  int32_t read = 0, written = 0;
  while (const uint8_t* old = reader.Next()) {
    ++read;
    std::fill(newRecord_.begin(), newRecord_.end(), 0);
    if (copy_(old, newRecord_.data(), newLength_)) {
      int32_t number = 0;
      InsertRecord(pair_, number, newRecord_.data());
      if (!dbOk) return false;
      ++written;
    }
    if (read % kProgressEvery == 0) Progress(0, read, written);
  }
  if (!dbOk) return false;
  Progress(0, read, written);
  EndRecordBatch(pair_);
  if (!dbOk) return false;
  // The new data file must be on disk before the save file, the only other copy
  // of the records, is deleted.
  FlushRecordFile(pair_);
  if (!dbOk) return false;
  CloseRecordFile(pair_);
  if (!dbOk) return false;
  if (!DosClose(save_) || !DosDelete(save_.name)) return false;
  saveHoldsData_ = false;
  OpenTableFile(pair_, names_.dataBase + ";" + names_.indexBase, layout_);
  if (!dbOk) pair_ = nullptr;
  return dbOk;
}

bool Rebuild::KeyPhase() {
  const int32_t count = RecordsInUse(pair_);
  for (int index = 1; index <= indexCount_; ++index) {
    // The new data file is dense and the engine keeps no records in memory, so a
    // plain read of the file sees what ReadRecord would.
    DosFileHandle data;
    DosPrepareHandle(data, dataName_);
    if (!DosOpen(data)) return false;
    std::vector<int32_t> refused;
    const bool built = KeysOfIndex(index, count, data, refused);
    const uint16_t code = dbError;
    DosClose(data);
    if (!built) return karto::Fail(code);
    ResetStatus();
    // Reported in record-number order, as one insertion after the other meets them.
    std::sort(refused.begin(), refused.end());
    for (const int32_t number : refused)
      if (!RemoveDuplicate(index, number)) return false;
  }
  return true;
}

// Index `index` built from the sorted keys of every record in use; the records
// whose key the index already holds from an earlier record are left in `refused`.
bool Rebuild::KeysOfIndex(int index, int32_t count, DosFileHandle& data, std::vector<int32_t>& refused) {
  RecordReader reader(data, newLength_, block_);
  if (!reader.Start()) return false;
  IndexBuilder builder;
  if (!builder.Begin(pair_, index)) return false;
  builder.Reserve(static_cast<size_t>(count));
  for (int32_t number = 1; number <= count; ++number) {
    const uint8_t* stored = reader.Next();
    if (!stored) return dbOk ? Fail(kShortRead) : false;
    if (RecordStatus(stored) == 0) {
      const std::string key = keyOf_(stored, index);
      if (!key.empty()) builder.Add(key, number);
    }
    if (number % kProgressEvery == 0) Progress(index, number, static_cast<int32_t>(builder.Count()));
  }
  if (!builder.Finish([&refused](std::string_view, int32_t number) { refused.push_back(number); }))
    return false;
  Progress(index, count, static_cast<int32_t>(builder.Count() - refused.size()));
  return true;
}

// The record is dumped into the report file and taken out of the table, with the
// keys of the indexes built before this one (failures there are ignored).
bool Rebuild::RemoveDuplicate(int index, int32_t number) {
  ReadRecord(pair_, number, newRecord_.data());
  if (!dbOk || !ReportDuplicate(keyOf_(newRecord_.data(), index), index, newRecord_)) return false;
  for (int earlier = 1; earlier < index; ++earlier) {
    const std::string earlierKey = keyOf_(newRecord_.data(), earlier);
    if (!earlierKey.empty()) DeleteKey(pair_, earlier, number, earlierKey);
  }
  FreeRecord(pair_, number);
  return dbOk;
}

bool Rebuild::ReportDuplicate(const std::string& key, int index, const std::vector<uint8_t>& record) {
  if (report_.handle == dos::kNoHandle && !DosCreate(report_)) return false;
  const std::string block = Crlf("Key " + key) +
                            Crlf("with Number " + std::to_string(index) + " duplicate!") +
                            Crlf("Datensatz-Dump folgt");
  return DosWriteExact(report_, block.data(), static_cast<uint32_t>(block.size())) &&
         DosWriteExact(report_, record.data(), static_cast<uint32_t>(record.size()));
}

// A catalogue is never left without its data file: the old one comes back in place
// of the partial copy, and the next rebuild starts from it afresh.
void Rebuild::PutDataFileBack() {
  DosDelete(dataName_);
  ResetStatus();
  DosFileHandle save;
  DosPrepareHandle(save, save_.name);
  if (!DosRename(save, dataName_)) {
    ResetStatus();
    DosCopyFile(save_.name, dataName_, true);
  }
  ResetStatus();
}

void Rebuild::Abandon() {
  const uint16_t code = dbError;
  if (save_.handle != dos::kNoHandle) DosClose(save_);
  if (report_.handle != dos::kNoHandle) DosClose(report_);
  if (pair_) CloseRecordFile(pair_);
  if (saveHoldsData_) PutDataFileBack();
  // The new index is incomplete whatever phase stopped. Without it (and with the
  // openFlag set, where that can still be written) the next open refuses the pair
  // until a rebuild has run, instead of showing a catalogue with holes.
  DosDelete(indexName_);
  MarkNotClosedProperly(dataName_);
  block_.clear();
  newRecord_.clear();
  dbOk = false;
  dbError = code;
}

}  // namespace

bool CopyRecordInUse(const uint8_t* oldRecord, uint8_t* newRecord, int32_t newLength) {
  if (RecordStatus(oldRecord) != 0) return false;
  std::copy(oldRecord, oldRecord + newLength, newRecord);
  return true;
}

void RebuildRecordFile(std::string_view name, const TableLayout& layout, int32_t oldLength,
                       const RebuildKeyFunction& keyOf, const RebuildCopyFunction& copy,
                       const RebuildProgress& progress) {
  // A pair that another program has open would be rebuilt under its feet.
  SetRecordFileExtensions(layout.dataExtension, layout.indexExtension);
  CheckRecordFileFree(name);
  if (!dbOk) return;
  Rebuild(name, layout, oldLength, keyOf, copy, progress).Run();
}

}  // namespace karto
