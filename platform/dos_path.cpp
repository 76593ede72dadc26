/*
 * Turns a name into a drive number and an absolute path by keeping a stack of parts. A relative
 * name starts with the parts of the drive's current directory, an absolute one with none. Each
 * piece then goes through NormalisePart and is pushed, skipped for "." or made to pop its parent
 * for "..". The stack is joined only at the end, so a failure leaves the path empty.
 */
#include "platform/dos_path.h"

#include <vector>

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/drive_table.h"

namespace dos {

namespace {
bool IsWildcard(char c) { return c == '*' || c == '?'; }

// Cuts a part to 8.3 and checks its characters; "." and ".." pass unchanged.
bool NormalisePart(std::string_view part, bool wildcards, std::string& out) {
  if (part == "." || part == "..") {
    out = part;
    return true;
  }
  const auto dot = part.find('.');
  std::string base(part.substr(0, dot));
  std::string ext = dot == std::string_view::npos ? std::string() : std::string(part.substr(dot + 1));
  // Refuses .TXT and A.B.C, while NAME. passes and loses its dot because its extension is empty.
  if (base.empty() || ext.find('.') != std::string::npos) return false;
  for (const std::string* piece : {&base, &ext})
    for (char c : *piece)
      if (!IsNameChar(c) && !(wildcards && IsWildcard(c))) return false;
  // Cut only after the check, so a bad character fails the name even beyond the eighth place.
  // LONGFILENAME.TEXT becomes LONGFILE.TEX.
  if (base.size() > 8) base.resize(8);
  if (ext.size() > 3) ext.resize(3);
  out = UpperCase(ext.empty() ? base : base + "." + ext);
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

  std::vector<std::string> parts;
  const bool absolute = !name.empty() && (name[0] == '\\' || name[0] == '/');
  if (!absolute) {
    const std::string& current = CurrentDirectoryOf(drive);
    // Starts behind the leading backslash: \A\B yields A and B, the root yields nothing.
    for (std::size_t start = 1; start < current.size();) {
      const auto end = current.find('\\', start);
      parts.push_back(current.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  std::size_t pos = absolute ? 1 : 0;
  while (pos < name.size()) {
    std::size_t end = name.find_first_of("\\/", pos);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view raw = name.substr(pos, end - pos);
    // One trailing separator is accepted, as pos then equals the length and the loop ends.
    pos = end + 1;
    if (raw.empty()) return kPathNotFound;  // "A\\B"
    std::string part;
    // Only a piece that reaches the end of the name may hold wildcards, so A*\B fails.
    if (!NormalisePart(raw, wildcards && end == name.size(), part)) return kPathNotFound;
    if (part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return kPathNotFound;
      parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  resolved.drive = drive;
  resolved.path.clear();
  for (const auto& part : parts) resolved.path += "\\" + part;
  if (resolved.path.empty()) resolved.path = "\\";
  return kOk;
}

std::string ParentOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  // For \NAME the slash is at 0, and cutting there would give an empty string instead of the root.
  return slash == 0 || slash == std::string::npos ? "\\" : path.substr(0, slash);
}

std::string LastPart(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace dos
