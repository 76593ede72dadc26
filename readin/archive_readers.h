// The archive readers of the read-in: each lists an archive's members into the
// directory's pendingList, or with listFirst first into the archive view, which
// lets the user decide. False means the archive is catalogued as a plain file.
#pragma once

#include <cstdint>
#include <string_view>

namespace karto {

struct ArchiveReadResult {
  bool ok = false;
  uint16_t memberCount = 0;
};

ArchiveReadResult ReadArcMembers(std::string_view path, bool listFirst);  // also PAK
ArchiveReadResult ReadZipMembers(std::string_view path, bool listFirst);
ArchiveReadResult ReadLzhMembers(std::string_view path, bool listFirst);
ArchiveReadResult ReadArjMembers(std::string_view path, bool listFirst);
ArchiveReadResult ReadZooMembers(std::string_view path, bool listFirst);

// The reader for an extension as DetectArchiveType left it (".ARC", ".PAK", ".ZIP",
// ".LZH", ".ARJ", ".ZOO"); an unknown extension reads nothing.
ArchiveReadResult ReadArchiveMembers(std::string_view extension, std::string_view path,
                                     bool listFirst);

}  // namespace karto
