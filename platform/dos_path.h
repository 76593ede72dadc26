// Turning a DOS name as a program passes it into the drive and normalised path
// the drives work with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

struct ResolvedPath {
  uint8_t drive = 0;           // 0 = A
  std::string path;            // "\" or "\DIR\NAME.EXT", upper case
  bool driveGiven = false;     // the name began with "X:"
};

// Resolves against the current drive and that drive's current directory: "/" is
// taken for "\", "." and ".." are resolved, each part is cut to 8.3 as DOS does.
// Errors: kInvalidDrive for a letter outside A..J or one that is not mapped;
// kPathNotFound for a part that cannot be a name (or ".." above the root). With
// `wildcards` the last part may hold "*" and "?".
uint16_t ResolvePath(std::string_view name, ResolvedPath& resolved, bool wildcards = false);

// "\DIR\NAME.EXT" -> "\DIR" and "NAME.EXT"; the root's parent is "\".
std::string ParentOf(const std::string& path);
std::string LastPart(const std::string& path);

}  // namespace dos
