// Copying one file block by block, shared by the copy of marked files and the
// directory backup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace karto {

inline constexpr std::size_t kCopyBufferSize = 50000;

// When the copy takes its name: as it is closed, or later, with the other copies
// waiting, at dos::PlaceClosedFiles (a run of small files onto an image).
enum class Placing : uint8_t { kAtClose, kWithOthers };

struct CopyResult {
  enum Stage : uint8_t { kDone, kOpenSource, kCreateTarget, kTransfer };
  Stage stage = kDone;
  uint16_t error = 0;  // dos::kDiskFull for a short write
};

// Creates target (replacing a file of that name) with source's bytes, on the
// diskette of that serial number (0: whatever diskette). A copy command takes the
// serial number when it has chosen its target, so that it never goes on onto
// another diskette put into the drive meanwhile (an image replaced), which would
// get files the user chose for the first one. The target takes its name only once
// it is whole: a failure, or a kill on the way, leaves no part of it under that
// name.
CopyResult CopyOneFile(const std::string& source, const std::string& target, uint32_t targetSerial,
                       std::vector<char>& buffer, Placing placing = Placing::kAtClose);

}  // namespace karto
