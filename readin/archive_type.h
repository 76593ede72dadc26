// Which archive reader a file is for, judged by its first bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace karto {

// How many leading bytes the test looks at.
inline constexpr std::size_t kArchiveProbeSize = 512;

// True when the bytes look like an archive. extension (with its dot, ".ZIP") is
// replaced by the format the bytes show, so that the reader follows the contents:
// 0x1A ARC, "P" ZIP, 0x60 0xEA ARJ, "ZOO" ZOO, "-lh" at offset 2 LZH. A 0x60 or "Z"
// without the rest of its mark keeps the extension it had.
bool ClassifyArchive(const uint8_t* bytes, std::size_t count, std::string& extension);

// The read-in's test of a file on a drive. A file that cannot be opened shows its
// error text and is no archive.
bool DetectArchiveType(std::string_view path, std::string& extension);

}  // namespace karto
