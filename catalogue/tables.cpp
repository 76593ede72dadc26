/*
 * Describes the catalogue tables as constant layouts and remembers which one was selected last.
 * Selecting passes the layout's extensions to the engine; that setting and selectedKind are shared
 * state, so work that moves to another table has to select again.
 */
#include "catalogue/tables.h"

#include "catalogue/records.h"

namespace karto {

namespace {

// Key lengths and duplicate rules, in index order (index 1 first).
constexpr TableLayout kDiskLayout{"DSD", "DSI", static_cast<int32_t>(kDiskRecordLength), 2, {{{12, 0}, {30, 1}}}};
constexpr TableLayout kFileLayout{"DFD", "DFI", static_cast<int32_t>(kFileRecordLength), 3, {{{12, 1}, {13, 1}, {13, 1}}}};
constexpr TableLayout kLabelLayout{"AD", "AI", static_cast<int32_t>(kLabelRecordLength), 2, {{{12, 0}, {12, 0}}}};

int selectedKind = 0;

}  // namespace

const TableLayout* LayoutOf(int kind) {
  switch (kind) {
    case kDiskTableKind: return &kDiskLayout;
    case kFileTableKind: return &kFileLayout;
    case kLabelTableKind: return &kLabelLayout;
    default: return nullptr;
  }
}

void SelectTable(int kind) {
  const TableLayout* layout = LayoutOf(kind);
  // An unknown kind leaves before either setting changes, so selectedKind keeps matching the
  // engine's extensions.
  if (!layout) return;
  SetRecordFileExtensions(layout->dataExtension, layout->indexExtension);
  selectedKind = kind;
}

int SelectedTable() { return selectedKind; }

}  // namespace karto
