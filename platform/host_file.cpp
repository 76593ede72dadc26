#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include "platform/forwarding_file.h"
#include "platform/host_errors.h"
#include "platform/host_lock.h"
#include "platform/read_mapping.h"

namespace dos {

namespace {
class HostFile final : public DriveFile {
 public:
  HostFile(int descriptor, uint64_t readEnd) : fd_(descriptor), readEnd_(readEnd) {}
  ~HostFile() override { ::close(fd_); }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  uint16_t ReadAt(uint32_t position, void* buffer, uint32_t length, uint32_t& transferred) override {
    transferred = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (transferred < length) {
      const ssize_t n = ::pread(fd_, bytes + transferred, std::min<uint32_t>(length - transferred, 1u << 30),
                                static_cast<off_t>(position) + transferred);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return ErrorFromErrno(errno, kReadFault);
      if (n == 0) break;
      transferred += static_cast<uint32_t>(n);
      if (uint64_t{position} + transferred >= readEnd_) break;
    }
    return kOk;
  }

  uint16_t ReadScattered(uint32_t position, void* buffer, uint32_t length, uint32_t& transferred) override {
    if (!mapping_.Copy(fd_, position, buffer, length)) return ReadAt(position, buffer, length, transferred);
    transferred = length;
    return kOk;
  }

  uint16_t WriteAt(uint32_t position, const void* buffer, uint32_t length, uint32_t& transferred) override {
    transferred = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (transferred < length) {
      const ssize_t n = ::pwrite(fd_, bytes + transferred, std::min<uint32_t>(length - transferred, 1u << 30),
                                 static_cast<off_t>(position) + transferred);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;
      if (n < 0) return ErrorFromErrno(errno, kWriteFault);
      if (n == 0) break;
      transferred += static_cast<uint32_t>(n);
    }
    mapping_.Wrote(uint64_t{position} + transferred);
    return kOk;
  }

  uint16_t Size(uint32_t& size) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return ErrorFromErrno(errno, kReadFault);
    // Clamped before narrowing: a 3 GiB file reports 2147483647, while a bare cast would turn 4
    // GiB + 1 into 1.
    size = static_cast<uint32_t>(std::min<off_t>(st.st_size, INT32_MAX));
    return kOk;
  }

  uint16_t Truncate(uint32_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return ErrorFromErrno(errno, kWriteFault);
    mapping_.Cut(size);
    return kOk;
  }

  bool Reserve(uint32_t position, uint32_t length) override {
    // A write past the process's file-size limit ends short like one on a full
    // disk, so space there cannot be promised either.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(position) + length > limit.rlim_cur)
      return false;
    int result;
    do {
      // KEEP_SIZE allocates blocks without moving the end of the file, so Size stays as it was.
      result = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(position), static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }

  // The system reads the range in the background, in requests as large as it
  // likes; a read of a part of it then waits for that part alone.
  void WillRead(uint32_t position, uint32_t length) override {
    ::posix_fadvise(fd_, static_cast<off_t>(position), static_cast<off_t>(length), POSIX_FADV_WILLNEED);
  }

  bool CommitsOnItsOwn() const override { return true; }

  uint16_t Lock(bool exclusive) override { return LockHostRange(fd_, 0, 0, exclusive); }

  uint16_t Commit() override {
    // EINVAL means the descriptor is of a kind that cannot be synced, which counts as done.
    if (::fdatasync(fd_) != 0 && errno != EINVAL) return ErrorFromErrno(errno, kWriteFault);
    return kOk;
  }

  uint16_t GetTime(uint16_t& time, uint16_t& date) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return ErrorFromErrno(errno, kReadFault);
    PackDosTime(st.st_mtime, time, date);
    return kOk;
  }

  uint16_t SetTime(uint16_t time, uint16_t date) override {
    const timespec stamp{UnpackDosTime(time, date), 0};
    const timespec times[2] = {stamp, stamp};
    if (::futimens(fd_, times) != 0) return ErrorFromErrno(errno, kWriteFault);
    return kOk;
  }

 private:
  int fd_;
  uint64_t readEnd_;  // see MakeHostFile
  ReadMapping mapping_;  // ReadScattered's; it outlives the descriptor harmlessly
};

// A name beside the target that no one uses: a dot keeps it hidden from DOS
// listings; the process id and a count keep two KARTOs and two copies apart.
std::string TemporaryName(const std::string& folder) {
  static unsigned count = 0;
  return folder + "/.karto-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".tmp";
}

class WholeHostFile final : public ForwardingFile {
 public:
  WholeHostFile(int descriptor, std::string folder, std::string target, std::string temporary,
                std::function<void(const std::string&)> placed)
      : ForwardingFile(MakeHostFile(descriptor)), fd_(descriptor), folder_(std::move(folder)),
        target_(std::move(target)), temporary_(std::move(temporary)), placed_(std::move(placed)) {}
  ~WholeHostFile() override { Discard(); }
  WholeHostFile(const WholeHostFile&) = delete;
  WholeHostFile& operator=(const WholeHostFile&) = delete;

  // One rename puts the file in place over the old one. A nameless file is linked
  // straight under the target's name when there is none yet, else first under a
  // temporary name.
  uint16_t Close() override {
    if (done_) return kOk;
    if (temporary_.empty()) {
      if (Link(target_) == 0) return Placed();
      if (errno != EEXIST) return ErrorFromErrno(errno, kWriteFault);
      std::string named;
      int result;
      do {
        named = TemporaryName(folder_);
        result = Link(named);
      } while (result != 0 && errno == EEXIST);
      if (result != 0) return ErrorFromErrno(errno, kWriteFault);
      temporary_ = named;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return ErrorFromErrno(errno, kWriteFault);
    temporary_.clear();
    return Placed();
  }

  // A folder has no entries to write together: the file goes in place now.
  uint16_t CloseToWait() override { return Close(); }

  bool Discard() override {
    if (!done_ && !temporary_.empty()) ::unlink(temporary_.c_str());
    done_ = true;
    return true;
  }

 private:
  // Gives the nameless file a name: through its descriptor where the system
  // allows that, else through its entry in /proc.
  int Link(const std::string& name) const {
    if (::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) return -1;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
  }

  uint16_t Placed() {
    done_ = true;
    if (placed_) placed_(target_);
    return kOk;
  }

  int fd_;  // owned by the host file forwarded to
  std::string folder_, target_;
  std::string temporary_;  // the file's name until it is placed; empty while it has none
  std::function<void(const std::string&)> placed_;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<DriveFile> MakeHostFile(int descriptor, uint64_t readEnd) {
  return std::make_unique<HostFile>(descriptor, readEnd);
}

uint16_t CreateWholeHostFile(const std::string& folder, const std::string& target,
                             std::function<void(const std::string&)> placed, std::unique_ptr<DriveFile>& file) {
  std::string temporary;
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  // A file system without nameless files: a hidden temporary one.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    do {
      temporary = TemporaryName(folder);
      fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EEXIST);
  }
  if (fd < 0) return ErrorFromErrno(errno, kPathNotFound);
  file = std::make_unique<WholeHostFile>(fd, folder, target, temporary, std::move(placed));
  return kOk;
}

}  // namespace dos
