#include "platform/image_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/fat_volume.h"
#include "platform/host_errors.h"

namespace dos {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// A regular file, or a block device such as a real diskette drive.
bool IsImageFile(const struct stat& s) { return S_ISREG(s.st_mode) || S_ISBLK(s.st_mode); }

// The image file, kept open for reading while its diskette is in the drive. Writes
// (the volume label only) reopen the path and make sure it is still the same file.
class FileImage : public ImageSource {
 public:
  FileImage(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~FileImage() override { ::close(fd_); }
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;

  int fd() const { return fd_; }

  uint16_t ReadAt(uint64_t offset, void* buffer, std::size_t length) override {
    auto* out = static_cast<char*>(buffer);
    while (length > 0) {
      const ssize_t n = ::pread(fd_, out, length, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return ErrorFromErrno(errno, kNotReady);
      if (n == 0) return kSeekError;
      out += n;
      offset += static_cast<uint64_t>(n);
      length -= static_cast<std::size_t>(n);
    }
    return kOk;
  }

  uint16_t WriteAt(uint64_t offset, const void* buffer, std::size_t length) override {
    int fd = -1;
    uint64_t size = 0;
    uint16_t error = OpenForWriting(fd, size);
    if (error != kOk) return error;
    // A diskette does not grow: never write past the end of the image.
    if (offset + length > size) error = kSeekError;
    const auto* in = static_cast<const char*>(buffer);
    while (error == kOk && length > 0) {
      const ssize_t n = ::pwrite(fd, in, length, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? ErrorFromErrno(errno, kWriteFault) : uint16_t{kWriteFault};
        break;
      }
      in += n;
      offset += static_cast<uint64_t>(n);
      length -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    return error;
  }

  // kOk when the label could be written, without writing anything.
  uint16_t CheckWritable() {
    int fd = -1;
    uint64_t size = 0;
    const uint16_t error = OpenForWriting(fd, size);
    if (error == kOk) ::close(fd);
    return error;
  }

 private:
  uint16_t OpenForWriting(int& fd, uint64_t& size) {
    fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      const uint16_t error = ErrorFromErrno(errno, kNotReady);
      return error == kAccessDenied ? uint16_t{kWriteProtected} : error;
    }
    struct stat written {}, read {};
    uint16_t error = kOk;
    if (::fstat(fd, &written) != 0 || ::fstat(fd_, &read) != 0 || written.st_dev != read.st_dev ||
        written.st_ino != read.st_ino) {
      error = kNotReady;  // the path names another file by now
    } else if ((written.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      error = kWriteProtected;  // an image without write permission has its tab set, for root too
    }
    if (error != kOk) {
      ::close(fd);
      fd = -1;
      return error;
    }
    size = S_ISREG(written.st_mode) ? static_cast<uint64_t>(written.st_size) : UINT64_MAX;
    return kOk;
  }

  int fd_;
  std::string path_;
};

class ImageFile : public DriveFile {
 public:
  ImageFile(std::shared_ptr<FatVolume> volume, const FatVolume::Slot& slot)
      : volume_(std::move(volume)), entry_(slot.entry) {
    chainError_ = volume_->Chain(slot.firstCluster, entry_.size, clusters_);
  }

  uint16_t ReadAt(uint32_t position, void* buffer, uint32_t length, uint32_t& transferred) override {
    transferred = 0;
    const uint32_t clusterBytes = volume_->geometry().ClusterBytes();
    const uint64_t end = std::min<uint64_t>(entry_.size, uint64_t{position} + length);
    auto* out = static_cast<char*>(buffer);
    for (uint64_t at = position; at < end;) {
      const uint64_t index = at / clusterBytes;
      if (index >= clusters_.size()) return chainError_;
      const auto offset = static_cast<uint32_t>(at % clusterBytes);
      const auto count = static_cast<uint32_t>(std::min<uint64_t>(clusterBytes - offset, end - at));
      const uint16_t error = volume_->ReadCluster(clusters_[index], offset, out + transferred, count);
      if (error != kOk) return error;
      transferred += count;
      at += count;
    }
    return kOk;
  }
  uint16_t WriteAt(uint32_t, const void*, uint32_t, uint32_t& transferred) override {
    transferred = 0;
    return kWriteProtected;
  }
  uint16_t Size(uint32_t& size) override {
    size = entry_.size;
    return kOk;
  }
  uint16_t Truncate(uint32_t) override { return kWriteProtected; }
  uint16_t Commit() override { return kOk; }
  uint16_t GetTime(uint16_t& time, uint16_t& date) override {
    time = entry_.time;
    date = entry_.date;
    return kOk;
  }
  uint16_t SetTime(uint16_t, uint16_t) override { return kWriteProtected; }

 private:
  std::shared_ptr<FatVolume> volume_;
  DirEntry entry_;
  std::vector<uint32_t> clusters_;  // as far as the chain could be followed
  uint16_t chainError_ = kOk;       // why it ends before the file does
};

class ImageDrive : public Drive {
 public:
  explicit ImageDrive(std::string hostPath) : hostPath_(std::move(hostPath)) {}

  uint16_t Check() override {
    struct stat now {};
    if (::stat(hostPath_.c_str(), &now) != 0 || !IsImageFile(now)) {
      Forget();
      return kNotReady;
    }
    if (image_ && !SameFile(now, known_)) Forget();
    return kOk;
  }

  uint16_t ListDirectory(const std::string& directory, std::vector<DirEntry>& entries) override {
    std::shared_ptr<FatVolume> volume;
    const uint16_t error = Mount(volume);
    return error != kOk ? error : volume->ListDirectory(directory, entries);
  }

  uint16_t Stat(const std::string& path, DirEntry& entry) override {
    std::shared_ptr<FatVolume> volume;
    FatVolume::Slot slot;
    uint16_t error = Mount(volume);
    if (error == kOk) error = volume->Find(path, slot);
    if (error == kOk) entry = slot.entry;
    return error;
  }

  uint16_t OpenFile(const std::string& path, OpenMode mode, std::unique_ptr<DriveFile>& file) override {
    std::shared_ptr<FatVolume> volume;
    FatVolume::Slot slot;
    uint16_t error = Mount(volume);
    if (error == kOk) error = volume->Find(path, slot);
    if (error != kOk) return error;
    if ((slot.entry.attributes & (kDirectory | kVolumeLabel)) != 0) return kAccessDenied;
    if (mode != OpenMode::kRead) return kWriteProtected;
    file = std::make_unique<ImageFile>(std::move(volume), slot);
    return kOk;
  }

  uint16_t CreateFile(const std::string&, uint8_t, std::unique_ptr<DriveFile>&) override { return Refuse(); }
  uint16_t DeleteFile(const std::string&) override { return Refuse(); }
  uint16_t Rename(const std::string&, const std::string&) override { return Refuse(); }
  uint16_t MakeDirectory(const std::string&) override { return Refuse(); }
  uint16_t RemoveDirectory(const std::string&) override { return Refuse(); }
  uint16_t SetAttributes(const std::string&, uint8_t) override { return Refuse(); }

  uint16_t SpaceInfo(uint64_t& capacity, uint64_t& free) override {
    std::shared_ptr<FatVolume> volume;
    const uint16_t error = Mount(volume);
    if (error != kOk) return error;
    capacity = volume->CapacityBytes();
    free = volume->FreeBytes();
    return kOk;
  }

  uint16_t GetSerialNumber(uint32_t& serial) override {
    std::shared_ptr<FatVolume> volume;
    const uint16_t error = Mount(volume);
    if (error == kOk) serial = volume->geometry().serial;
    return error;
  }

  uint16_t DeleteVolumeLabel() override {
    std::shared_ptr<FatVolume> volume;
    uint16_t error = MountForWriting(volume);
    if (error != kOk) return error;
    error = volume->DeleteVolumeLabel();
    NoteOwnWrite();
    return error;
  }

  uint16_t CreateVolumeLabel(std::string_view label) override {
    std::shared_ptr<FatVolume> volume;
    uint16_t error = MountForWriting(volume);
    if (error != kOk) return error;
    uint16_t time = 0, date = 0;
    PackDosTime(std::time(nullptr), time, date);
    error = volume->CreateVolumeLabel(label, time, date);
    NoteOwnWrite();
    return error;
  }

  bool IsRemovable() const override { return true; }

 private:
  // The volume of the diskette now in the drive, loaded at the first access.
  uint16_t Mount(std::shared_ptr<FatVolume>& volume) {
    uint16_t error = Check();
    if (error != kOk) return error;
    if (!image_) {
      // Non-blocking, so that a FIFO put in the image's place cannot stall the open.
      const int fd = ::open(hostPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) return kNotReady;
      if (::fstat(fd, &known_) != 0 || !IsImageFile(known_)) {
        ::close(fd);
        return kNotReady;
      }
      image_ = std::make_shared<FileImage>(fd, hostPath_);
    }
    if (!volume_) {
      error = FatVolume::Load(image_, volume_);
      if (error != kOk) return error;
    }
    volume = volume_;
    return kOk;
  }

  uint16_t MountForWriting(std::shared_ptr<FatVolume>& volume) {
    const uint16_t error = Mount(volume);
    return error != kOk ? error : image_->CheckWritable();
  }

  // Our own label writes change the file's time; that is no change of diskette.
  void NoteOwnWrite() {
    if (image_ && ::fstat(image_->fd(), &known_) != 0) Forget();
  }

  uint16_t Refuse() {
    const uint16_t error = Check();
    return error != kOk ? error : uint16_t{kWriteProtected};
  }

  void Forget() {
    volume_.reset();
    image_.reset();
  }

  std::string hostPath_;
  struct stat known_ {};
  std::shared_ptr<FileImage> image_;
  std::shared_ptr<FatVolume> volume_;
};

}  // namespace

std::unique_ptr<Drive> MakeImageDrive(const std::string& hostImagePath) {
  return std::make_unique<ImageDrive>(hostImagePath);
}

}  // namespace dos
