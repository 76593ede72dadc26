// The configuration file's record as bytes (one 122-byte record of version 4) and
// where the file is looked for; KARTO loads and saves it, its companion programs
// read the field names and the archive setting from it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "screens/config_record.h"

namespace karto {

// The record as stored: strings as a length byte and their full field width.
std::string EncodeConfig(const ConfigRecord& record);
// The record in the first 122 bytes, or nothing when they are too few or not of
// version 4. Values no part of KARTO can use (a string length beyond its field, a
// label format beyond 8 ...) are replaced by their defaults.
std::optional<ConfigRecord> DecodeConfig(std::string_view bytes);

// Candidate A beside the program (in the place KARTO writes its files) when it
// exists, else candidate B in the current directory when that exists, else A.
std::string ChooseConfigFileName(const std::filesystem::path& programDirectory,
                                 const std::filesystem::path& currentDirectory,
                                 std::string_view programName);

}  // namespace karto
