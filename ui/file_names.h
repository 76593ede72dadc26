// File-name operations over the DOS services.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace karto {

bool FileExists(std::string_view name);  // a directory counts too
// A directory search for the name finds something or runs out normally; a bad
// drive or path gives false. Rejects invalid file names and search masks.
bool NameIsValid(std::string_view name);
// False only when DOS reports the path as not found.
bool DirectoryExists(std::string_view path);

enum PathPart : int { pathDirectory = 1, pathName = 2, pathExtension = 3 };
// Directory with its trailing "\" (or drive colon), name (max 8) up to the first
// ".", extension from that "." (max 4 with the dot); at most 67 characters.
std::string SplitPath(std::string_view path, int part);
// The current drive and directory, "C:\" or "C:\KAT\ALT" (max 67).
std::string CurrentDirectory();
// Name and extension of a path; with pad, in 8 + 4 columns ("README  .TXT").
std::string FormatShortName(std::string_view name, bool pad);
// A DOS packed date and time (date in the high word) as "dd.mm.yy hh:mm".
std::string FormatDateTime(uint32_t packed);

}  // namespace karto
