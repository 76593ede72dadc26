#include "ui/file_names.h"

#include <algorithm>

#include "platform/dos.h"
#include "ui/text.h"

namespace karto {

namespace {
constexpr uint8_t kAnyFile = 0x3F;
}  // namespace

bool FileExists(std::string_view name) {
  uint8_t attributes = 0;
  return dos::GetAttributes(TruncateText(name, 80), attributes) == dos::kOk;
}

bool NameIsValid(std::string_view name) {
  dos::FindData found;
  const uint16_t error = dos::FindFirst(TruncateText(name, 80), kAnyFile, found);
  return error == dos::kOk || error == dos::kNoMoreFiles;
}

bool DirectoryExists(std::string_view path) {
  std::string mask = TruncateText(path, 67);
  if (!mask.empty() && mask.back() != ':' && mask.back() != '\\') mask += '\\';
  mask += "*.*";
  dos::FindData found;
  return dos::FindFirst(mask, kAnyFile, found) != dos::kPathNotFound;
}

std::string SplitPath(std::string_view path, int part) {
  path = path.substr(0, std::min<std::size_t>(path.size(), 79));
  const std::size_t cut = path.find_last_of("\\:");
  const std::size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
  const std::string_view file = path.substr(nameStart);
  const std::size_t dot = file.find('.');
  switch (part) {
    case pathDirectory: return TruncateText(path.substr(0, nameStart), 67);
    case pathName: return TruncateText(file.substr(0, dot), 8);
    case pathExtension:
      return dot == std::string_view::npos ? std::string() : TruncateText(file.substr(dot), 4);
    default: return std::string();
  }
}

std::string CurrentDirectory() {
  const uint8_t drive = dos::GetCurrentDrive();
  std::string directory;
  if (dos::GetCurrentDirectory(0, directory) != dos::kOk) directory.clear();
  return TruncateText(std::string(1, static_cast<char>('A' + drive)) + ":\\" + directory, 67);
}

std::string FormatShortName(std::string_view name, bool pad) {
  if (name.empty()) return std::string();
  const std::string base = SplitPath(name, pathName);
  const std::string extension = SplitPath(name, pathExtension);
  return pad ? PadRight(base, 8) + PadRight(extension, 4) : base + extension;
}

std::string FormatDateTime(uint32_t packed) {
  const uint16_t date = static_cast<uint16_t>(packed >> 16);
  const uint16_t time = static_cast<uint16_t>(packed & 0xFFFF);
  return TwoDigits(date & 0x1F) + "." + TwoDigits((date >> 5) & 0x0F) + "." +
         TwoDigits((1980 + (date >> 9)) % 100) + " " + TwoDigits(time >> 11) + ":" +
         TwoDigits((time >> 5) & 0x3F);
}

}  // namespace karto
