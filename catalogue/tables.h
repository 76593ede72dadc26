// The three catalogue tables as the engine sees them: extensions, record lengths and
// the key descriptors of their indexes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/record_file.h"

namespace karto {

enum TableKind : int { kDiskTableKind = 1, kFileTableKind = 2, kLabelTableKind = 3 };

struct TableLayout {
  std::string_view dataExtension;
  std::string_view indexExtension;
  int32_t recordLength;
  int indexCount;
  std::array<KeyDescriptor, kMaxIndexes> keys;  // the first indexCount are used

  std::span<const KeyDescriptor> Keys() const { return {keys.data(), keys.size()}; }
};

// kind 1..3; nullptr for any other kind.
const TableLayout* LayoutOf(int kind);

// Sets the engine's data and index extensions for a table kind; any other kind leaves
// them unchanged. Every catalogue operation calls it before it calls the engine.
void SelectTable(int kind);
int SelectedTable();  // the kind last selected, 0 before the first selection

}  // namespace karto
