#include "platform/packed_image.h"

#include <fcntl.h>
#include <libdsk.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/cp437.h"
#include "platform/decoded_image.h"

namespace dos {

namespace {

// More than any diskette holds, and a bound for what a damaged or hostile archive
// can make KARTO allocate.
constexpr uint64_t kMaxImageBytes = 64ull << 20;

constexpr std::array<std::string_view, 5> kRawExtensions = {".IMG", ".IMA", ".VFD", ".DSK", ".FLP"};
constexpr std::array<std::string_view, 3> kArchivalExtensions = {".IMD", ".TD0", ".CQM"};

bool HasImageExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return false;
  std::string extension(name.substr(dot));
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto matches = [&](std::string_view known) { return extension == known; };
  return std::any_of(kRawExtensions.begin(), kRawExtensions.end(), matches) ||
         std::any_of(kArchivalExtensions.begin(), kArchivalExtensions.end(), matches);
}

// The LibDsk driver of an archival image by its signature; nullptr for none.
const char* ArchivalDriver(const uint8_t* head, std::size_t length) {
  struct Signature {
    std::string_view bytes;
    const char* driver;
  };
  static constexpr Signature kSignatures[] = {
      {"IMD ", "imd"},
      {{"TD\0", 3}, "tele"},
      {{"td\0", 3}, "tele"},  // advanced compression
      {"CQ\x14", "copyqm"},
      {"LBS\x01", "ldbs"},
      {"ACT Apricot disk image\x1a\x04", "apridisk"},
      {"MV - CPC", "dsk"},
      {"EXTENDED CPC DSK", "edsk"},
  };
  for (const Signature& s : kSignatures)
    if (length >= s.bytes.size() && std::memcmp(head, s.bytes.data(), s.bytes.size()) == 0) return s.driver;
  return nullptr;
}

// LibDsk reports long operations through callbacks that would write over the screen.
void Quiet(const char*) {}
void QuietEnd() {}

uint16_t SectorError(dsk_err_t error) {
  switch (error) {
    case DSK_ERR_NOADDR:
    case DSK_ERR_NODATA:
    case DSK_ERR_SEEKFAIL: return kSectorNotFound;
    case DSK_ERR_DATAERR: return kCrcError;
    default: return kReadFault;
  }
}

// What LibDsk decoded: the sectors and the ranges it could not give.
struct Sectors {
  std::vector<uint8_t> bytes;
  std::vector<DecodedImage::BadRange> bad;
};

// Every logical sector of an archival image, read through LibDsk from the file the
// path names; the sectors it cannot give become bad ranges.
uint16_t ReadWithLibDsk(const std::string& path, const char* driver, Sectors& sectors) {
  dsk_reportfunc_set(Quiet, QuietEnd);
  DSK_PDRIVER disk = nullptr;
  if (dsk_open(&disk, path.c_str(), driver, nullptr) != DSK_ERR_OK || disk == nullptr) return kUnknownMedia;
  struct Closer {
    DSK_PDRIVER& disk;
    ~Closer() { dsk_close(&disk); }
  } closer{disk};
  DSK_GEOMETRY geometry{};
  if (dsk_getgeom(disk, &geometry) != DSK_ERR_OK || geometry.dg_secsize == 0 || geometry.dg_secsize > 8192)
    return kUnknownMedia;
  const uint64_t count = static_cast<uint64_t>(geometry.dg_cylinders) * geometry.dg_heads * geometry.dg_sectors;
  if (count == 0 || count * geometry.dg_secsize > kMaxImageBytes) return kUnknownMedia;
  sectors.bytes.resize(count * geometry.dg_secsize);
  for (uint64_t sector = 0; sector < count; ++sector) {
    uint8_t* at = sectors.bytes.data() + sector * geometry.dg_secsize;
    const dsk_err_t error = dsk_lread(disk, &geometry, at, static_cast<dsk_lsect_t>(sector));
    if (error == DSK_ERR_OK) continue;
    std::fill(at, at + geometry.dg_secsize, uint8_t{0});
    sectors.bad.push_back({sector * geometry.dg_secsize, geometry.dg_secsize, SectorError(error)});
  }
  return kOk;
}

bool WriteAll(int fd, const void* data, std::size_t length) {
  const auto* at = static_cast<const uint8_t*>(data);
  while (length > 0) {
    const ssize_t n = ::write(fd, at, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads exactly `length` bytes unless the deadline passes or the writer ends first.
bool ReadAll(int fd, void* data, std::size_t length, std::chrono::steady_clock::time_point deadline) {
  auto* at = static_cast<uint8_t*>(data);
  while (length > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = ::read(fd, at, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// LibDsk's decoders were written for images their users made, not for hostile
// files: a damaged one can make them corrupt their heap. They run in a child
// process, which hands the sectors back through a pipe; a child that crashes,
// hangs past the deadline or answers nonsense makes the diskette unreadable
// (kUnknownMedia), never KARTO.
uint16_t DecodeArchival(const std::string& path, const char* driver, std::shared_ptr<ImageSource>& decoded) {
  constexpr auto kDeadline = std::chrono::seconds(20);
  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) return kTooManyOpenFiles;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return kInsufficientMemory;
  }
  if (child == 0) {
    // Nothing of the child may reach KARTO's screen: LibDsk's complaints go to its
    // standard error, and KARTO's handlers of fatal signals would give the terminal
    // back on a crash here.
    for (const int fatal : {SIGSEGV, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGBUS, SIGFPE, SIGILL})
      ::signal(fatal, SIG_DFL);
    const int quiet = ::open("/dev/null", O_RDWR);
    if (quiet >= 0) {
      for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(quiet, stream);
    }
    Sectors sectors;
    uint16_t error = kInsufficientMemory;
    try {
      error = ReadWithLibDsk(path, driver, sectors);
    } catch (const std::bad_alloc&) {
    }
    const uint64_t header[3] = {error, sectors.bytes.size(), sectors.bad.size()};
    bool sent = WriteAll(channel[1], header, sizeof header);
    for (const DecodedImage::BadRange& bad : sectors.bad) {
      const uint64_t range[3] = {bad.offset, bad.length, bad.error};
      sent = sent && WriteAll(channel[1], range, sizeof range);
    }
    sent = sent && WriteAll(channel[1], sectors.bytes.data(), sectors.bytes.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(channel[1]);
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  uint16_t result = kUnknownMedia;
  uint64_t header[3] = {};
  if (ReadAll(channel[0], header, sizeof header, deadline)) {
    const uint64_t size = header[1], badCount = header[2];
    if (header[0] != kOk) {
      result = header[0] == kInsufficientMemory ? uint16_t{kInsufficientMemory} : uint16_t{kUnknownMedia};
    } else if (size > 0 && size <= kMaxImageBytes && badCount <= size / 128) {
      try {
        std::vector<DecodedImage::BadRange> bad(badCount);
        bool whole = true;
        for (DecodedImage::BadRange& range : bad) {
          uint64_t fields[3];
          whole = whole && ReadAll(channel[0], fields, sizeof fields, deadline);
          range = {fields[0], fields[1], static_cast<uint16_t>(fields[2])};
        }
        std::vector<uint8_t> bytes(size);
        if (whole && ReadAll(channel[0], bytes.data(), bytes.size(), deadline)) {
          decoded = std::make_shared<DecodedImage>(std::move(bytes), std::move(bad));
          result = kOk;
        }
      } catch (const std::bad_alloc&) {
        result = kInsufficientMemory;
      }
    }
  }
  ::close(channel[0]);
  ::kill(child, SIGKILL);  // gone already, unless it hangs
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return result;
}

// The path by which a library that wants a file name reaches an open descriptor.
std::string DescriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// An archival image unpacked from a zip, handed to LibDsk as an in-memory file.
uint16_t DecodeArchivalBytes(const std::vector<uint8_t>& bytes, const char* driver,
                             std::shared_ptr<ImageSource>& decoded) {
  const int memory = ::memfd_create("karto-image", MFD_CLOEXEC);
  if (memory < 0) return kInsufficientMemory;
  const uint8_t* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(memory, at, left);
    if (n <= 0) {
      ::close(memory);
      return kInsufficientMemory;
    }
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  const uint16_t error = DecodeArchival(DescriptorPath(memory), driver, decoded);
  ::close(memory);
  return error;
}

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
    if (name && !std::string_view(name).ends_with('/') && HasImageExtension(name))
      images.emplace_back(name, static_cast<zip_uint64_t>(i));
  }
  return images;
}

uint16_t Unpack(zip_t* archive, zip_uint64_t index, std::vector<uint8_t>& bytes) {
  zip_stat_t stat;
  zip_stat_init(&stat);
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
    if (read != static_cast<zip_int64_t>(stat.size) || zip_fread(file, spare.data(), 1) != 0) result = kUnknownMedia;
  } catch (const std::bad_alloc&) {
    result = kInsufficientMemory;
  }
  zip_fclose(file);  // a CRC that does not match shows in the last read
  return result;
}

}  // namespace

PackedForm PackedFormOf(const uint8_t* head, std::size_t length) {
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
  if (note.size() > kMessageWidth) note = note.substr(0, kMessageWidth - 3) + "...";
  return note;
}

uint16_t DecodePackedImage(int descriptor, PackedForm form, const std::string& member,
                           std::shared_ptr<ImageSource>& decoded) {
  if (form == PackedForm::kArchival) {
    uint8_t head[32] = {};
    const ssize_t got = ::pread(descriptor, head, sizeof head, 0);
    const char* driver = ArchivalDriver(head, got > 0 ? static_cast<std::size_t>(got) : 0);
    return driver ? DecodeArchival(DescriptorPath(descriptor), driver, decoded) : uint16_t{kUnknownMedia};
  }
  if (form != PackedForm::kZip) return kUnknownMedia;
  ZipArchive zip;
  if (const uint16_t error = OpenZip(descriptor, zip)) return error;
  const auto images = ImagesIn(zip.archive);
  auto chosen = images.end();
  if (member.empty()) {
    if (images.size() == 1) chosen = images.begin();
  } else {
    chosen = std::find_if(images.begin(), images.end(), [&](const auto& image) { return image.first == member; });
  }
  if (chosen == images.end()) return kUnknownMedia;
  std::vector<uint8_t> bytes;
  if (const uint16_t error = Unpack(zip.archive, chosen->second, bytes)) return error;
  switch (PackedFormOf(bytes.data(), bytes.size())) {
    case PackedForm::kRaw: decoded = std::make_shared<DecodedImage>(std::move(bytes), std::vector<DecodedImage::BadRange>{}); return kOk;
    case PackedForm::kArchival: return DecodeArchivalBytes(bytes, ArchivalDriver(bytes.data(), bytes.size()), decoded);
    case PackedForm::kZip: return kUnknownMedia;  // a zip in a zip is no diskette
  }
  return kUnknownMedia;
}

}  // namespace dos
