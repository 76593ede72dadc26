// A full check of a data/index pair as it lies on disk: headers, file lengths,
// the free chains of records and pages, and every page of every tree (sizes,
// item counts, key lengths and order, equal leaf depth, entry counts, record
// numbers that name records in use). Reads only; works on closed pairs.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karto {

// One line per problem found; empty when the pair is sound. `indexPath` is not
// used when the data header names no indexes.
std::vector<std::string> CheckRecordFilePair(std::string_view dataPath, std::string_view indexPath);
// What the check found: damage, and notes on what is expected of the pair.
struct StructureReport {
  std::vector<std::string> problems;
  std::vector<std::string> notes;
};
// The full check, where the indexes numbered in workingIndexes are refilled before
// every walk (an application's working indexes): their entries that name records
// no longer in use are stale, not damage, and are counted in a note.
StructureReport CheckRecordFilePair(std::string_view dataPath, std::string_view indexPath,
                                    std::span<const int> workingIndexes);
// The same for a pair named as the engine names it (";" and the current
// data and index extensions).
std::vector<std::string> CheckRecordFileNamed(std::string_view name);

}  // namespace karto
