// The mount table behind the drive letters: each letter's place and current
// directory, and the current drive. Used by the DOS services only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/drive.h"

namespace dos {

inline constexpr uint8_t kDriveCount = 10;  // A: .. J:

// The drive behind a letter (0 = A), shared so that open files keep it alive
// when the letter is mounted anew; nullptr when the letter is not mapped.
std::shared_ptr<Drive> SharedDrive(uint8_t drive);

// A drive's current directory in normalised form: "\" or "\DIR\SUB".
const std::string& CurrentDirectoryOf(uint8_t drive);
void SetCurrentDirectoryOf(uint8_t drive, std::string directory);

}  // namespace dos
