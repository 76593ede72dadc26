/*
 * Recognises packed diskette images by their first bytes and unpacks them into memory as an
 * ImageSource. PackedFormOf names the form, and DecodePackedImage takes it with the open
 * descriptor: it either goes straight to an archival driver or unpacks one zip member and judges
 * that member's bytes again. ImagesIn sets which members count as images, both for decoding and
 * for listing names. A zip is decoded through a copy of the caller's descriptor, and nothing is
 * kept between calls.
 */
#include "platform/packed_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/archival_image.h"
#include "platform/cp437.h"
#include "platform/decoded_image.h"

namespace dos {

namespace {

// Entries need the dot and capital letters, since HasImageExtension compares them with an
// upper-cased ending that includes the dot.
constexpr std::array<std::string_view, 5> kRawExtensions = {".IMG", ".IMA", ".VFD", ".DSK", ".FLP"};
constexpr std::array<std::string_view, 3> kArchivalExtensions = {".IMD", ".TD0", ".CQM"};

}  // namespace

bool HasImageExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A slash after the last dot means that the dot belongs to a folder: "disks.img/readme" has no
  // extension.
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return false;
  std::string extension(name.substr(dot));
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto matches = [&](std::string_view known) { return extension == known; };
  return std::any_of(kRawExtensions.begin(), kRawExtensions.end(), matches) ||
         std::any_of(kArchivalExtensions.begin(), kArchivalExtensions.end(), matches);
}

namespace {

struct ZipArchive {
  zip_t* archive = nullptr;
  ~ZipArchive() {
    if (archive) zip_discard(archive);
  }
};

// Opens a zip on its own copy of the descriptor (libzip closes what it is given).
uint16_t OpenZip(int descriptor, ZipArchive& zip) {
  const int copy = ::dup(descriptor);
  if (copy < 0) return kTooManyOpenFiles;
  int error = 0;
  zip.archive = zip_fdopen(copy, ZIP_RDONLY, &error);
  // No archive took over the copy, so it has to be closed here.
  if (!zip.archive) {
    ::close(copy);
    return kUnknownMedia;
  }
  return kOk;
}

std::vector<std::pair<std::string, zip_uint64_t>> ImagesIn(zip_t* archive) {
  std::vector<std::pair<std::string, zip_uint64_t>> images;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    // The archive's index is kept beside the name because Unpack opens by index. Names ending in a
    // slash are folders.
    if (name && !std::string_view(name).ends_with('/') && HasImageExtension(name))
      images.emplace_back(name, static_cast<zip_uint64_t>(i));
  }
  return images;
}

uint16_t Unpack(zip_t* archive, zip_uint64_t index, std::vector<uint8_t>& bytes) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  // The size is the archive's own claim, so it is bounded before bytes is resized to it.
  if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxImageBytes)
    return kUnknownMedia;
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (!file) return kUnknownMedia;  // an unknown method, an encrypted member
  uint16_t result = kOk;
  try {
    bytes.resize(stat.size);
    // One byte more than promised shows a member longer than its directory says.
    std::vector<uint8_t> spare(1);
    const zip_int64_t read = stat.size == 0 ? 0 : zip_fread(file, bytes.data(), stat.size);
    // For a stated size of 1000 the first read must give 1000 and the second 0. A 1 means extra
    // data and a negative value an error; both refuse the image.
    if (read != static_cast<zip_int64_t>(stat.size) || zip_fread(file, spare.data(), 1) != 0) result = kUnknownMedia;
  } catch (const std::bad_alloc&) {
    result = kInsufficientMemory;
  }
  zip_fclose(file);  // a CRC that does not match shows in the last read
  return result;
}

}  // namespace

PackedForm PackedFormOf(const uint8_t* head, std::size_t length) {
  // The second signature is that of a zip without members; it counts as kZip and later fails for
  // want of an image.
  if (length >= 4 && std::memcmp(head, "PK", 2) == 0 &&
      ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6)))
    return PackedForm::kZip;
  if (ArchivalDriver(head, length)) return PackedForm::kArchival;
  return PackedForm::kRaw;
}

uint16_t ListZipImages(const std::string& zipPath, std::vector<std::string>& names) {
  names.clear();
  int error = 0;
  ZipArchive zip;
  zip.archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
  if (!zip.archive) return error == ZIP_ER_NOENT || error == ZIP_ER_OPEN ? uint16_t{kFileNotFound} : uint16_t{kUnknownMedia};
  for (auto& [name, index] : ImagesIn(zip.archive)) names.push_back(name);
  return kOk;
}

std::string SeveralImagesNote(uint8_t drive, const std::string& place) {
  constexpr std::size_t kMessageWidth = 78;
  // O_NONBLOCK matters because the kind of file is not known yet: opening a FIFO that has no
  // writer would wait otherwise.
  const int fd = ::open(place.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  // Only an image file can be a zip; a diskette device is not read at start.
  struct stat file {};
  uint8_t head[4] = {};
  const bool zip = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && ::pread(fd, head, sizeof head, 0) == 4 &&
                   PackedFormOf(head, 4) == PackedForm::kZip;
  ::close(fd);
  std::vector<std::string> names;
  if (!zip || ListZipImages(place, names) != kOk || names.size() < 2) return {};
  std::string note = std::string(1, static_cast<char>('A' + drive)) + ": ZIP mit mehreren Images: ";
  for (std::size_t i = 0; i < names.size(); ++i) note += (i ? ", " : "") + cp437::FromUtf8(names[i]);
  // Keeps 75 bytes and adds three dots, 78 in all. The cut comes after the conversion to CP437.
  if (note.size() > kMessageWidth) note = note.substr(0, kMessageWidth - 3) + "...";
  return note;
}

uint16_t DecodePackedImage(int descriptor, PackedForm form, const std::string& member,
                           std::shared_ptr<ImageSource>& decoded) {
  if (form == PackedForm::kArchival) {
    uint8_t head[32] = {};
    // pread leaves the file position alone. A failed read counts as length 0.
    const ssize_t got = ::pread(descriptor, head, sizeof head, 0);
    const char* driver = ArchivalDriver(head, got > 0 ? static_cast<std::size_t>(got) : 0);
    return driver ? DecodeArchivalFile(descriptor, driver, decoded) : uint16_t{kUnknownMedia};
  }
  if (form != PackedForm::kZip) return kUnknownMedia;
  ZipArchive zip;
  if (const uint16_t error = OpenZip(descriptor, zip)) return error;
  const auto images = ImagesIn(zip.archive);
  auto chosen = images.end();
  // With no name given, an archive of two images leaves chosen at the end and is refused; the
  // order in the archive does not decide.
  if (member.empty()) {
    if (images.size() == 1) chosen = images.begin();
  } else {
    chosen = std::find_if(images.begin(), images.end(), [&](const auto& image) { return image.first == member; });
  }
  if (chosen == images.end()) return kUnknownMedia;
  std::vector<uint8_t> bytes;
  if (const uint16_t error = Unpack(zip.archive, chosen->second, bytes)) return error;
  // The contents decide, not the extension: a member named .IMG with an archival signature goes to
  // the archival decoder.
  switch (PackedFormOf(bytes.data(), bytes.size())) {
    case PackedForm::kRaw: decoded = std::make_shared<DecodedImage>(std::move(bytes), std::vector<DecodedImage::BadRange>{}); return kOk;
    case PackedForm::kArchival: return DecodeArchivalBytes(bytes, ArchivalDriver(bytes.data(), bytes.size()), decoded);
    case PackedForm::kZip: return kUnknownMedia;  // a zip in a zip is no diskette
  }
  return kUnknownMedia;
}

}  // namespace dos
