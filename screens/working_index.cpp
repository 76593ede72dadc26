#include "screens/working_index.h"

#include <new>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "catalogue/index_builder.h"
#include "catalogue/keys.h"
#include "catalogue/record_reader.h"
#include "catalogue/records.h"
#include "catalogue/tables.h"
#include "engine/btree.h"
#include "engine/dos_file.h"
#include "engine/status.h"
#include "screens/error_display.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"

namespace karto {

namespace {

using KeyOfRecord = std::string (*)(const uint8_t* bytes, int criterion);

}  // namespace

bool FillWorkingIndex(int kind, int criterion) {
  const bool disks = kind == kDiskTableKind;
  RecordFile* table = disks ? Catalogue().DiskTable : Catalogue().FileTable;
  const int index = disks ? kDiskSortIndex : kFileSelectIndex;
  const std::string& dataName = disks ? Catalogue().diskDataName : Catalogue().fileDataName;
  const KeyOfRecord keyOf = disks ? DiskSortKeyOfBytes : FileSortKeyOfBytes;
  const uint32_t recordLength = disks ? kDiskRecordLength : kFileRecordLength;

  std::vector<uint8_t> block;
  try {
    block.resize(kFillBlockRecords * recordLength);
  } catch (const std::bad_alloc&) {
    ShowErrorText(1);
    return false;
  }

  IndexBuilder builder;
  // Filling on top of old entries that could not be removed would mix two orders
  // in one index.
  if (!builder.Begin(table, index)) {
    ShowErrorText(dbError);
    return false;
  }

  // The data file is read as a plain file: the sort needs every record in file order,
  // not an index walk, and the engine does not cache records.
  DosFileHandle file;
  DosPrepareHandle(file, dataName);
  ResetStatus();
  if (!DosOpen(file)) {
    ShowErrorText(dbError);
    return false;
  }
  RecordReader reader(file, static_cast<int32_t>(recordLength), block);
  int32_t recordNumber = 0;
  bool filled = reader.Start();
  while (const uint8_t* record = filled ? reader.Next() : nullptr) {
    ++recordNumber;
    if (RecordStatus(record) == 0) {
      const std::string key = keyOf(record, criterion);
      if (!key.empty()) builder.Add(key, recordNumber);
    }
    // ESC is looked for once a block.
    if (recordNumber % kFillBlockRecords == 0 && CheckAbort("Sortieren")) break;
  }
  filled = filled && dbOk;
  if (!filled) ShowErrorText(dbError);
  ResetStatus();
  DosClose(file);
  // What was read before an ESC or a failed read goes in.
  if (!builder.Finish()) ShowErrorText(dbError);
  if (!filled) return false;

  if (IndexEntryCount(table, index) == 0) {
    Beep(300, 20, Toolkit().soundOn);
    ShowMessage("Nichts gefunden ...", Attr(attrInfo));
    return false;
  }
  return true;
}

}  // namespace karto
