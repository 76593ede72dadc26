/*
 * Turns a name into a drive number and an absolute path. It starts from the root or the drive's
 * current directory and then adds or removes one part at a time. Meanwhile the root is the empty
 * string, so that a part is added as a backslash plus its text; only the finished path writes the
 * root as a single backslash.
 */
#include "platform/dos_path.h"

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/drive_table.h"

namespace dos {

namespace {
bool IsWildcard(char c) { return c == '*' || c == '?'; }

// Appends "\" and a part cut to 8.3 in upper case to `path`, checking its
// characters; false for a part that cannot be a name. Built in place: every
// file a copy makes resolves its names several times.
bool AppendPart(std::string_view part, bool wildcards, std::string& path) {
  // Splits at the first dot, so "A.B.C" is refused for the dot left in its extension, while
  // "README." passes and loses its dot.
  const auto dot = part.find('.');
  const std::string_view base = part.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : part.substr(dot + 1);
  if (base.empty() || ext.find('.') != std::string_view::npos) return false;
  // Looks at the characters beyond the 8.3 cut too, and before `path` is touched, so a refused
  // part leaves it unchanged.
  for (const std::string_view piece : {base, ext})
    for (char c : piece)
      if (!IsNameChar(c) && !(wildcards && IsWildcard(c))) return false;
  const std::size_t start = path.size();
  path += '\\';
  path += base.substr(0, 8);
  if (!ext.empty()) {
    path += '.';
    path += ext.substr(0, 3);
  }
  for (std::size_t i = start + 1; i < path.size(); ++i) path[i] = UpperCaseChar(path[i]);
  return true;
}
}  // namespace

uint16_t ResolvePath(std::string_view name, ResolvedPath& resolved, bool wildcards) {
  resolved = ResolvedPath{};
  uint8_t drive = GetCurrentDrive();
  if (name.size() >= 2 && name[1] == ':') {
    const char letter = UpperCaseChar(name[0]);
    if (letter < 'A' || letter >= 'A' + kDriveCount) return kInvalidDrive;
    drive = static_cast<uint8_t>(letter - 'A');
    resolved.driveGiven = true;
    name.remove_prefix(2);
  }
  if (!IsDriveMapped(drive)) return kInvalidDrive;

  // Built as "\A\B", the root left empty until the end.
  std::string path;
  const bool absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  if (!absolute) {
    const std::string& current = CurrentDirectoryOf(drive);
    if (current.size() > 1) path = current;
  }
  std::size_t pos = absolute ? 1 : 0;
  while (pos < name.size()) {
    std::size_t end = pos;
    while (end < name.size() && name[end] != '\\' && name[end] != '/') ++end;
    const std::string_view part = name.substr(pos, end - pos);
    // May step past the end of the name, which ends the loop; one trailing separator is therefore
    // accepted, "\A\" giving "\A".
    pos = end + 1;
    if (part.empty()) return kPathNotFound;  // "A\\B"
    if (part == ".") continue;
    if (part == "..") {
      if (path.empty()) return kPathNotFound;
      // "\A\B" becomes "\A", and "\A" becomes the empty root.
      path.erase(path.rfind('\\'));
      continue;
    }
    // Wildcards need the part to reach the end of the name: "*.TXT\" is refused even when they are
    // allowed.
    if (!AppendPart(part, wildcards && end == name.size(), path)) return kPathNotFound;
  }
  resolved.drive = drive;
  resolved.path = path.empty() ? "\\" : std::move(path);
  return kOk;
}

std::string ParentOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  // A slash at 0 means a parent that is the root, where the cut would give an empty string.
  return slash == 0 || slash == std::string::npos ? "\\" : path.substr(0, slash);
}

std::string LastPart(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace dos
