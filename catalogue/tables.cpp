/*
 * Holds the engine settings of the three tables. A layout from LayoutOf goes to the open or create
 * call here, which sets the pair's extensions before the engine builds the file names from them.
 */
#include "catalogue/tables.h"

#include "catalogue/records.h"

namespace karto {

namespace {

// Key lengths and duplicate rules, in index order (index 1 first).
constexpr TableLayout kDiskLayout{"DSD", "DSI", static_cast<int32_t>(kDiskRecordLength), 2, {{{12, 0}, {30, 1}}}};
// All three indexes allow duplicates: {12, 1} is a key of up to 12 characters that several records
// may share.
constexpr TableLayout kFileLayout{"DFD", "DFI", static_cast<int32_t>(kFileRecordLength), 3, {{{12, 1}, {13, 1}, {13, 1}}}};
constexpr TableLayout kLabelLayout{"AD", "AI", static_cast<int32_t>(kLabelRecordLength), 2, {{{12, 0}, {12, 0}}}};

}  // namespace

const TableLayout* LayoutOf(int kind) {
  switch (kind) {
    case kDiskTableKind: return &kDiskLayout;
    case kFileTableKind: return &kFileLayout;
    case kLabelTableKind: return &kLabelLayout;
    default: return nullptr;
  }
}

void OpenTableFile(RecordFile*& file, std::string_view name, const TableLayout& layout,
                   RecordFileAccess access) {
  SetRecordFileExtensions(layout.dataExtension, layout.indexExtension);
  OpenRecordFile(file, name, access);
}

void CreateTableFile(RecordFile*& file, std::string_view name, const TableLayout& layout) {
  SetRecordFileExtensions(layout.dataExtension, layout.indexExtension);
  // Keys() spans the whole array, unused places included, so indexCount has to tell how many
  // descriptors count.
  CreateRecordFile(file, name, layout.recordLength, layout.indexCount, layout.Keys());
}

}  // namespace karto
