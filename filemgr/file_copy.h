// Copying one file block by block, shared by the copy of marked files and the
// directory backup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace karto {

inline constexpr std::size_t kCopyBufferSize = 50000;

struct CopyResult {
  enum Stage : uint8_t { kDone, kOpenSource, kCreateTarget, kTransfer };
  Stage stage = kDone;
  uint16_t error = 0;  // dos::kDiskFull for a short write
};

// Creates target (replacing a file of that name) with source's bytes. A failure
// after the target was created closes both files and deletes the partial target.
CopyResult CopyOneFile(const std::string& source, const std::string& target,
                       std::vector<char>& buffer);

}  // namespace karto
