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

enum PathPart : int { kPathDirectory = 1, kPathName = 2, kPathExtension = 3 };
// Directory with its trailing "\" (or drive colon), name (max 8) up to the first
// ".", extension from that "." (max 4 with the dot); at most 67 characters.
std::string SplitPath(std::string_view path, int part);
// The current drive and directory, "C:\" or "C:\KAT\ALT" (max 67).
std::string CurrentDirectory();
// Name and extension of a path; with pad, in 8 + 4 columns ("README  .TXT").
std::string FormatShortName(std::string_view name, bool pad);
// A DOS packed date and time (date in the high word) as "dd.mm.yy hh:mm".
std::string FormatDateTime(uint32_t packed);

// A search mask completed to name "." extension: the directory part dropped, each
// empty part "*" ("README" gives "README.*", ".TXT" gives "*.TXT"); at most 12.
std::string NormalizeMask(std::string_view mask);

// Whether a search mask is well formed, judged from its text alone (so a drive
// without a diskette does not make a good mask bad): an optional drive letter and
// colon, directories of DOS names, then a name of up to 8 and an optional "." with
// up to 3 more characters, each a DOS name character, "*" or "?".
bool MaskSyntaxIsValid(std::string_view mask);

// The catalogue's wildcard comparison of a mask with a file key (name, "." and
// extension; both at most 12 characters): "?" stands for exactly one character, "*"
// for any rest of the name or of the extension (what follows a "*" in the same part
// is ignored); a mask without wildcards must equal the key. Case counts.
bool MatchMask(std::string_view mask, std::string_view key);

// A mask prepared once for comparing with many keys without allocating; Matches
// gives exactly what MatchMask gives.
class CompiledMask {
 public:
  explicit CompiledMask(std::string_view mask);
  bool Matches(std::string_view key) const;

 private:
  static constexpr int kMaxKey = 12;
  static constexpr int kBuffer = 8 + 1 + 3 + 4;  // rebuilt name, ".", extension, slack
  char plain_[kMaxKey + 1] = {};   // the mask itself, when it has no wildcard
  int plainLength_ = 0;
  bool hasWildcard_ = false;
  int nameCut_ = -1;       // characters of the name kept before a "*", or -1
  int extensionCut_ = -1;  // likewise for the extension
  char rebuilt_[kBuffer] = {};  // the mask's name "." extension after cutting
  int rebuiltNameLength_ = 0;   // where the "." stands in rebuilt_
  bool anyName_ = false;        // the name part takes every name ("*", "?*" ...)
  bool anyKey_ = false;         // and the extension part every extension ("*.*")
  int rebuiltLength_ = 0;
};

}  // namespace karto
