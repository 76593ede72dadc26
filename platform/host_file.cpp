#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/host_errors.h"
#include "platform/host_lock.h"

namespace dos {

namespace {
class HostFile final : public DriveFile {
 public:
  explicit HostFile(int descriptor) : fd_(descriptor) {}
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
    }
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
    return kOk;
  }

  uint16_t Size(uint32_t& size) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return ErrorFromErrno(errno, kReadFault);
    size = static_cast<uint32_t>(std::min<off_t>(st.st_size, INT32_MAX));
    return kOk;
  }

  uint16_t Truncate(uint32_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return ErrorFromErrno(errno, kWriteFault);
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
      result = ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(position), static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }

  bool CommitsOnItsOwn() const override { return true; }

  uint16_t Lock(bool exclusive) override { return LockHostRange(fd_, 0, 0, exclusive); }

  uint16_t Commit() override {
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
};
}  // namespace

std::unique_ptr<DriveFile> MakeHostFile(int descriptor) { return std::make_unique<HostFile>(descriptor); }

}  // namespace dos
