#include "ui/file_names.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/dos_names.h"
#include "ui/text.h"

namespace karto {

namespace {
constexpr uint8_t kAnyFile = 0x3F;
}  // namespace

bool FileExists(std::string_view name) { return dos::Exists(TruncateText(name, 80)) == dos::kOk; }

bool NameIsValid(std::string_view name) {
  dos::FindData found;
  const uint16_t error = dos::FindFirst(TruncateText(name, 80), kAnyFile, found);
  return error == dos::kOk || error == dos::kNoMoreFiles;
}

bool DirectoryExists(std::string_view path) {
  std::string mask = TruncateText(path, 67);
  // A path ending in ":" gets no backslash, because "C:*.*" means the drive's current directory
  // and "C:\*.*" its root. An empty path searches the current directory.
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
    case kPathDirectory: return TruncateText(path.substr(0, nameStart), 67);
    case kPathName: return TruncateText(file.substr(0, dot), 8);
    case kPathExtension:
      return dot == std::string_view::npos ? std::string() : TruncateText(file.substr(dot), 4);
    default: return std::string();
  }
}

std::string CurrentDirectory() {
  const uint8_t drive = dos::GetCurrentDrive();
  std::string directory;
  // Drive 0 asks DOS for the default drive. If the call fails, the result is just the root, such
  // as "C:\".
  if (dos::GetCurrentDirectory(0, directory) != dos::kOk) directory.clear();
  return TruncateText(std::string(1, static_cast<char>('A' + drive)) + ":\\" + directory, 67);
}

std::string FormatShortName(std::string_view name, bool pad) {
  if (name.empty()) return std::string();
  const std::string base = SplitPath(name, kPathName);
  const std::string extension = SplitPath(name, kPathExtension);
  return pad ? PadRight(base, 8) + PadRight(extension, 4) : base + extension;
}

std::string FormatDateTime(uint32_t packed) {
  // The date holds the day in the low 5 bits, then 4 bits of month and 7 of years since 1980; the
  // time holds hours in the top 5 bits, then 6 of minutes, and the seconds are dropped. 0x2C61 and
  // 0x6BC0 give "01.03.02 13:30".
  const uint16_t date = static_cast<uint16_t>(packed >> 16);
  const uint16_t time = static_cast<uint16_t>(packed & 0xFFFF);
  return TwoDigits(date & 0x1F) + "." + TwoDigits((date >> 5) & 0x0F) + "." +
         TwoDigits((1980 + (date >> 9)) % 100) + " " + TwoDigits(time >> 11) + ":" +
         TwoDigits((time >> 5) & 0x3F);
}

namespace {

// Name part (after the last backslash or ":", up to the first ".", at most 8) and extension
// part (from that ".", at most 4 with the dot, every "." removed) as SplitPath gives.
struct MaskParts {
  std::string_view name;
  char extension[4] = {};
  int extensionLength = 0;
};

// The name is a view into text, so the mask's characters must outlive the result. The extension is
// copied because its dots are taken out; the slice of 4 starts with a dot, so at most 3 characters
// remain.
MaskParts SplitMaskParts(std::string_view text) {
  MaskParts parts;
  const std::size_t cut = text.find_last_of("\\:");
  if (cut != std::string_view::npos) text.remove_prefix(cut + 1);
  const std::size_t dot = text.find('.');
  parts.name = text.substr(0, std::min<std::size_t>(dot, 8));
  if (dot != std::string_view::npos) {
    for (char ch : text.substr(dot, 4))
      if (ch != '.') parts.extension[parts.extensionLength++] = ch;
  }
  return parts;
}

// Copies part into out, cut to keep characters and padded with "?" to width when keep
// is not -1; returns the characters written.
int CutAndPad(std::string_view part, int keep, int width, char* out) {
  if (keep < 0) {
    std::copy(part.begin(), part.end(), out);
    return static_cast<int>(part.size());
  }
  const int kept = std::min<int>(keep, static_cast<int>(part.size()));
  std::copy_n(part.begin(), kept, out);
  std::fill(out + kept, out + width, '?');
  return std::max(width, kept);
}

}  // namespace

bool MaskSyntaxIsValid(std::string_view mask) {
  if (mask.empty()) return false;
  if (mask.size() >= 2 && mask[1] == ':') {
    const char drive = dos::UpperCaseChar(mask[0]);
    // An unmapped letter is an invalid drive to find-first; a mapped one is not
    // looked at, so that a drive without its diskette cannot refuse a good mask.
    if (drive < 'A' || drive > 'Z' || dos::MountedDrive(static_cast<uint8_t>(drive - 'A')) == nullptr)
      return false;
    mask.remove_prefix(2);
  }
  const std::size_t cut = mask.find_last_of('\\');
  if (cut != std::string_view::npos) {
    std::string_view directories = mask.substr(0, cut);
    if (!directories.empty() && directories.front() == '\\') directories.remove_prefix(1);
    while (!directories.empty()) {
      const std::size_t end = std::min(directories.find('\\'), directories.size());
      const std::string_view part = directories.substr(0, end);
      if (part != "." && part != ".." && !dos::IsShortName(part)) return false;
      directories.remove_prefix(std::min(end + 1, directories.size()));
    }
    mask.remove_prefix(cut + 1);
  }
  const std::size_t dot = mask.find('.');
  const std::string_view name = mask.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : mask.substr(dot + 1);
  // Find-first cuts a longer name to 8 characters and a longer extension to 3, as
  // NormalizeMask does; only the characters themselves can make them invalid.
  if (name.empty() && extension.empty()) return false;
  for (std::string_view part : {name, extension})
    for (char ch : part)
      if (ch != '*' && ch != '?' && !dos::IsNameChar(ch)) return false;
  return true;
}

std::string NormalizeMask(std::string_view mask) {
  std::string name = SplitPath(mask, kPathName);
  std::string extension = RemoveChar('.', SplitPath(mask, kPathExtension));
  if (name.empty()) name = "*";
  if (extension.empty()) extension = "*";
  return TruncateText(name + "." + extension, 12);
}

CompiledMask::CompiledMask(std::string_view mask) {
  mask = mask.substr(0, std::min<std::size_t>(mask.size(), kMaxKey));
  hasWildcard_ = mask.find_first_of("*?") != std::string_view::npos;
  plainLength_ = static_cast<int>(mask.size());
  std::copy(mask.begin(), mask.end(), plain_);
  if (!hasWildcard_) return;
  const MaskParts parts = SplitMaskParts(mask);
  const std::string_view extension(parts.extension, parts.extensionLength);
  const std::size_t nameStar = parts.name.find('*');
  const std::size_t extensionStar = extension.find('*');
  if (mask.find('*') != std::string_view::npos) {
    if (nameStar != std::string_view::npos) nameCut_ = static_cast<int>(nameStar);
    if (extensionStar != std::string_view::npos) extensionCut_ = static_cast<int>(extensionStar);
  }
  rebuiltNameLength_ = CutAndPad(parts.name, nameCut_, 8, rebuilt_);
  rebuilt_[rebuiltNameLength_] = '.';
  rebuiltLength_ =
      rebuiltNameLength_ + 1 + CutAndPad(extension, extensionCut_, 3, rebuilt_ + rebuiltNameLength_ + 1);
  const auto allAsked = [](const char* from, const char* to) {
    return std::all_of(from, to, [](char c) { return c == '?'; });
  };
  anyName_ = nameCut_ >= 0 && allAsked(rebuilt_, rebuilt_ + rebuiltNameLength_);
  anyKey_ = anyName_ && extensionCut_ >= 0 && allAsked(rebuilt_ + rebuiltNameLength_ + 1, rebuilt_ + rebuiltLength_);
}

namespace {

// Finding the parts of a key looks at each of its (at most 12) characters; done
// eight at a time in two machine words, it costs a few instructions instead of a
// comparison and a branch per character (this runs once per entry of a search).
// Character i stands in byte i of the words, zeros behind the key.
struct KeyWords {
  uint64_t low = 0, high = 0;  // characters 0..7 and 8..11

  explicit KeyWords(std::string_view key) {
    const char* text = key.data();
    const auto size = static_cast<int>(key.size());
    // Loads of fixed size that stay inside the key, overlapping where it is
    // shorter than they are; the bytes they share are the same.
    if (size >= 8) {
      low = Load64(text);
      if (size > 8) high = Load64(text + size - 8) >> (8 * (16 - size));
    } else if (size >= 4) {
      low = Load32(text) | static_cast<uint64_t>(Load32(text + size - 4)) << (8 * (size - 4));
    } else {
      for (int i = 0; i < size; ++i) low |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    }
  }

  // Character i in byte i, counted from the lowest, on any machine.
  static uint64_t Load64(const char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
  }
  static uint32_t Load32(const char* at) {
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    return word;
  }
};

// The top bit of every byte of `word` that is `c`, and of no other byte.
uint64_t BytesEqual(uint64_t word, char c) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t v = word ^ (0x0101010101010101ull * static_cast<unsigned char>(c));
  return ~(((v & kLow7) + kLow7) | v | kLow7);
}

// Where the name of a key begins (after its last "\\" or ":") and where its
// first "." behind that stands (-1 for none). The zeros behind the key are
// neither.
void SplitKey(std::string_view key, int& start, int& dot) {
  const KeyWords words(key);
  const uint64_t cutLow = BytesEqual(words.low, '\\') | BytesEqual(words.low, ':');
  const uint64_t cutHigh = BytesEqual(words.high, '\\') | BytesEqual(words.high, ':');
  start = cutHigh != 0 ? 8 + std::bit_width(cutHigh) / 8 : std::bit_width(cutLow) / 8;
  // Only the dots from `start` on count: the bytes before it are cleared.
  const auto from = [](uint64_t bits, int first) {
    return first <= 0 ? bits : first >= 8 ? 0 : bits & (~uint64_t{0} << (8 * first));
  };
  const uint64_t dotLow = from(BytesEqual(words.low, '.'), start);
  const uint64_t dotHigh = from(BytesEqual(words.high, '.'), start - 8);
  dot = dotLow != 0 ? std::countr_zero(dotLow) / 8 : dotHigh != 0 ? 8 + std::countr_zero(dotHigh) / 8 : -1;
}

// One part (name or extension) of a key against the same part of the rebuilt mask,
// as if the key's part had been cut and padded like the mask's: a "?" of the mask
// takes any character, padding matches only a "?".
bool PartMatches(const char* mask, int maskLength, int cut, int width, const char* part, int length) {
  int kept = length;
  if (cut >= 0) {
    kept = std::min(cut, length);
    // After a star both parts count as padded to full width, so the length no longer decides.
    // Without one, "K?" takes "KA" but not "K".
    length = width;
  }
  if (length != maskLength) return false;
  for (int i = 0; i < length; ++i)
    if (mask[i] != '?' && (i >= kept || mask[i] != part[i])) return false;
  return true;
}

}  // namespace

// Compares part by part without rebuilding the key: this runs once per entry of a
// search over the whole name index.
bool CompiledMask::Matches(std::string_view key) const {
  key = key.substr(0, std::min<std::size_t>(key.size(), kMaxKey));
  if (!hasWildcard_) return key == std::string_view(plain_, plainLength_);
  if (anyKey_) return true;
  const int size = static_cast<int>(key.size());
  int start = 0, dot = -1;
  SplitKey(key, start, dot);
  const char* name = key.data() + start;
  const int rest = size - start;
  const int nameLength = dot < 0 ? rest : dot - start;
  char extension[3];
  int extensionLength = 0;
  for (int i = nameLength; i < std::min(rest, nameLength + 4); ++i)
    if (name[i] != '.') extension[extensionLength++] = name[i];
  return PartMatches(rebuilt_ + rebuiltNameLength_ + 1, rebuiltLength_ - rebuiltNameLength_ - 1,
                     extensionCut_, 3, extension, extensionLength) &&
         (anyName_ || PartMatches(rebuilt_, rebuiltNameLength_, nameCut_, 8, name, std::min(nameLength, 8)));
}

bool MatchMask(std::string_view mask, std::string_view key) { return CompiledMask(mask).Matches(key); }

}  // namespace karto
