// Checks on record files as the engine sees them, for fixtures above the engine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/btree.h"
#include "engine/record_file.h"
#include "engine/status.h"
#include "engine/structure_check.h"

namespace karto::testing {

struct RecordFileChecks {
  // The engine's structure check of a closed pair on C:.
  static void ExpectSoundPair(const std::string& data, const std::string& index) {
    const std::vector<std::string> problems = CheckRecordFilePair("C:\\" + data, "C:\\" + index);
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << data << ":\n" << all;
  }

  // Every entry of an index, in index order, as (key, record number).
  static std::vector<std::pair<std::string, int32_t>> Entries(RecordFile* table, int index) {
    std::vector<std::pair<std::string, int32_t>> entries;
    RewindIndex(table, index);
    for (;;) {
      int32_t number = 0;
      std::string key;
      NextEntry(table, index, number, key);
      if (!dbOk) break;
      entries.emplace_back(key, number);
    }
    return entries;
  }
};

}  // namespace karto::testing
