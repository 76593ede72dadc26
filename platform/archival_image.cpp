#include "platform/archival_image.h"

#include <fcntl.h>
#include <libdsk.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/decoded_image.h"

namespace dos {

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

namespace {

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

// LibDsk in a child process, which hands the sectors back through a pipe: a damaged
// file can make LibDsk corrupt its heap, and a child that crashes, hangs past the
// deadline or answers nonsense leaves KARTO as it was.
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

}  // namespace

uint16_t DecodeArchivalFile(int descriptor, const char* driver, std::shared_ptr<ImageSource>& decoded) {
  return DecodeArchival(DescriptorPath(descriptor), driver, decoded);
}

uint16_t DecodeArchivalBytes(const std::vector<uint8_t>& bytes, const char* driver,
                             std::shared_ptr<ImageSource>& decoded) {
  const int memory = ::memfd_create("karto-image", MFD_CLOEXEC);
  if (memory < 0) return kInsufficientMemory;
  const uint16_t error = WriteAll(memory, bytes.data(), bytes.size())
                             ? DecodeArchival(DescriptorPath(memory), driver, decoded)
                             : uint16_t{kInsufficientMemory};
  ::close(memory);
  return error;
}

}  // namespace dos
