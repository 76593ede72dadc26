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

// The engine's open and create for a table of this layout. The engine names a pair's
// files by its data and index extension settings; these set them to the layout's
// first, so that no caller depends on what an earlier call left there.
// A reader (RecordFileAccess::kRead) shares the table with other readers only.
void OpenTableFile(RecordFile*& file, std::string_view name, const TableLayout& layout,
                   RecordFileAccess access = RecordFileAccess::kWrite);
void CreateTableFile(RecordFile*& file, std::string_view name, const TableLayout& layout);

}  // namespace karto
