#include "platform/image_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/check_scope.h"
#include "platform/fat_volume.h"
#include "platform/fault_injection.h"
#include "platform/host_errors.h"
#include "platform/host_lock.h"
#include "platform/packed_image.h"

namespace dos {

namespace {

constexpr uint64_t kEntryBytes = 32;  // one directory entry

// The change time too: a copy that keeps the modification time (cp -p) or the
// size still changes it, and no program can set it back.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A regular file, or a block device such as a real diskette drive.
bool IsImageFile(const struct stat& s) { return S_ISREG(s.st_mode) || S_ISBLK(s.st_mode); }

// The image file, kept open for reading while its diskette is in the drive. The
// first write opens it for writing once and makes sure it is still the same file;
// when a call that wrote returns, the image's new time stamp is remembered at
// once, so that KARTO's own writes are no change of diskette and another
// program's writes are. An image kept in a packed form (platform/packed_image.h)
// is read from its decoded sectors and cannot be written.
class FileImage : public ImageSource {
 public:
  FileImage(int fd, std::string path, const struct stat& known, std::shared_ptr<ImageSource> decoded)
      : fd_(fd), path_(std::move(path)), known_(known), decoded_(std::move(decoded)) {}
  ~FileImage() override {
    ::close(fd_);
    if (writeFd_ >= 0) ::close(writeFd_);
  }
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;

  const struct stat& known() const { return known_; }

  // Whether the image file, as a stat of its path shows it now, is still the
  // diskette KARTO knows: KARTO's own writes are in known_ already.
  bool StillInPlace(const struct stat& now) const { return SameFile(now, known_); }

  uint16_t ReadAt(uint64_t offset, void* buffer, std::size_t length) override {
    if (decoded_) return decoded_->ReadAt(offset, buffer, length);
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

  uint16_t CheckInPlace() override { return CheckWritable(); }

  uint16_t WriteAt(uint64_t offset, const void* buffer, std::size_t length) override {
    if (const uint16_t injected = InjectedFault(Operation::kImageWrite)) return injected;
    // Each change asked CheckWritable before its first write.
    if (writeFd_ < 0) {
      if (const uint16_t error = OpenForWriting()) return error;
    }
    // A diskette does not grow: never write past the end of the image.
    if (offset > writableSize_ || length > writableSize_ - offset) return kSeekError;
    const auto* in = static_cast<const char*>(buffer);
    uint16_t error = kOk;
    while (length > 0) {
      const ssize_t n = ::pwrite(writeFd_, in, length, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? ErrorFromErrno(errno, kWriteFault) : uint16_t{kWriteFault};
        break;
      }
      in += n;
      offset += static_cast<uint64_t>(n);
      length -= static_cast<std::size_t>(n);
    }
    unsettled_ = true;  // even a failed write may have changed part of the range
    return error;
  }

  // Remembers the image as KARTO's writes of one call left it. Taken as that call
  // returns, not at the next access: a program that writes into the image meanwhile
  // (same file, same size) must count as a change of diskette, or KARTO's next
  // change would start from its stale FAT and directories and overwrite what that
  // program wrote. One stat at the end of a call guards as much as one after each
  // of its writes would: a program writing between two of them would be taken in
  // by the stat after the later one just the same.
  void Settle() {
    if (!unsettled_) return;
    ::fstat(writeFd_, &known_);
    unsettled_ = false;
    ++settled_;
  }
  // How often KARTO's writes have changed the image: a stat taken before the
  // last of them no longer shows it as KARTO left it.
  uint64_t Settled() const { return settled_; }

  // kOk when the image can be written now and is still the diskette KARTO read,
  // without writing anything. Asked before every change, so that write permission
  // taken away meanwhile counts at once, and so that a file open on this diskette
  // never writes into another image put in its place (renamed over it, or copied
  // into it: the same file with another change time). `fresh` is a stat of the
  // image's path just taken, which spares another.
  uint16_t CheckWritable(const struct stat* fresh = nullptr) {
    if (writeFd_ < 0) {
      const uint16_t error = OpenForWriting();
      if (error != kOk) return error;
    }
    struct stat now {};
    if (fresh != nullptr) now = *fresh;
    else if (::stat(path_.c_str(), &now) != 0) return kNotReady;
    // An image without write permission has its tab set, for root too.
    if ((now.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return kWriteProtected;
    if (!StillInPlace(now)) return kDisketteChanged;
    return kOk;
  }

  // A lock on the 32 bytes of a file's directory entry in the image file, which
  // stand for that file and no other: exclusive ones through the descriptor that
  // writes, shared ones through the one that reads. The descriptors outlive the
  // DOS file, so its lock is given up when it is closed (UnlockEntry).
  uint16_t LockEntry(uint64_t recordOffset, bool exclusive) {
    if (exclusive && writeFd_ < 0) {
      if (const uint16_t error = OpenForWriting()) return error;
    }
    return LockHostRange(exclusive ? writeFd_ : fd_, recordOffset, kEntryBytes, exclusive);
  }
  void UnlockEntry(uint64_t recordOffset, bool exclusive) {
    UnlockHostRange(exclusive ? writeFd_ : fd_, recordOffset, kEntryBytes);
  }

  uint16_t Commit() {
    if (writeFd_ >= 0 && ::fdatasync(writeFd_) != 0) return ErrorFromErrno(errno, kWriteFault);
    return kOk;
  }

 private:
  uint16_t OpenForWriting() {
    if (decoded_) return kWriteProtected;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      const uint16_t error = ErrorFromErrno(errno, kNotReady);
      return error == kAccessDenied ? uint16_t{kWriteProtected} : error;
    }
    struct stat written {}, read {};
    if (::fstat(fd, &written) != 0 || ::fstat(fd_, &read) != 0 || written.st_dev != read.st_dev ||
        written.st_ino != read.st_ino) {
      ::close(fd);
      return kNotReady;  // the path names another file by now
    }
    writeFd_ = fd;
    writableSize_ = S_ISREG(written.st_mode) ? static_cast<uint64_t>(written.st_size) : UINT64_MAX;
    return kOk;
  }

  int fd_;
  int writeFd_ = -1;
  bool unsettled_ = false;  // written since known_ was taken
  uint64_t settled_ = 0;
  uint64_t writableSize_ = 0;
  std::string path_;
  struct stat known_;
  std::shared_ptr<ImageSource> decoded_;  // the sectors of a packed image
};

// Settles the image when a call that may write returns, by whichever path.
class SettleOnReturn {
 public:
  explicit SettleOnReturn(FileImage& image) : image_(image) {}
  ~SettleOnReturn() { image_.Settle(); }
  SettleOnReturn(const SettleOnReturn&) = delete;
  SettleOnReturn& operator=(const SettleOnReturn&) = delete;

 private:
  FileImage& image_;
};

// What every write asks first: the image is writable and still holds the
// diskette of the volume (one stat and one read of the boot sector).
uint16_t WritableDiskette(FileImage& image, FatVolume& volume) {
  if (const uint16_t error = image.CheckWritable()) return error;
  return volume.CheckBootSector();
}

// The most the files waiting to go in place together keep in memory.
constexpr std::size_t kWaitingBytes = 4 << 20;

// Every call that writes stamps its file; the local time of one second is worked
// out once, not for each of the many files a copy writes within it.
uint16_t Now(uint16_t& time, uint16_t& date) {
  static std::time_t packedSecond = -1;
  static uint16_t packedTime = 0, packedDate = 0;
  const std::time_t now = std::time(nullptr);
  if (now != packedSecond) {
    PackDosTime(now, packedTime, packedDate);
    packedSecond = now;
  }
  time = packedTime;
  date = packedDate;
  return kOk;
}

class ImageFile : public DriveFile {
 public:
  // `held`: made by CreateHeldFile, put in place by Close.
  ImageFile(std::shared_ptr<FatVolume> volume, std::shared_ptr<FatVolume::OpenEntry> entry,
            std::shared_ptr<FileImage> image, bool held = false)
      : volume_(std::move(volume)), entry_(std::move(entry)), image_(std::move(image)), held_(held) {}
  ~ImageFile() override {
    Discard();
    if (locked_) image_->UnlockEntry(entry_->slot.recordOffset, *locked_);
  }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;

  uint16_t ReadAt(uint32_t position, void* buffer, uint32_t length, uint32_t& transferred) override {
    return volume_->ReadFile(*entry_, position, buffer, length, transferred);
  }
  uint16_t WriteAt(uint32_t position, const void* buffer, uint32_t length, uint32_t& transferred) override {
    transferred = 0;
    // Bytes a held file keeps in memory touch no image: Close asks for them.
    if (!volume_->KeepsInMemory(*entry_, position, length)) {
      if (const uint16_t error = ReadyToWrite()) return error;
    }
    const SettleOnReturn settle(*image_);
    uint16_t time = 0, date = 0;
    Now(time, date);
    return volume_->WriteFile(*entry_, position, buffer, length, time, date, transferred);
  }
  uint16_t Size(uint32_t& size) override {
    size = entry_->slot.entry.size;
    return kOk;
  }
  uint16_t Truncate(uint32_t size) override {
    if (const uint16_t error = ReadyToWrite()) return error;
    const SettleOnReturn settle(*image_);
    uint16_t time = 0, date = 0;
    Now(time, date);
    return volume_->TruncateFile(*entry_, size, time, date);
  }
  uint16_t Commit() override { return image_->Commit(); }
  uint16_t Lock(bool exclusive) override {
    const uint16_t error = image_->LockEntry(entry_->slot.recordOffset, exclusive);
    if (error == kOk) locked_ = exclusive;
    return error;
  }
  uint16_t GetTime(uint16_t& time, uint16_t& date) override {
    time = entry_->slot.entry.time;
    date = entry_->slot.entry.date;
    return kOk;
  }
  uint16_t SetTime(uint16_t time, uint16_t date) override {
    if (time == entry_->slot.entry.time && date == entry_->slot.entry.date) return kOk;
    if (const uint16_t error = ReadyToWrite()) return error;
    const SettleOnReturn settle(*image_);
    return volume_->SetFileTime(*entry_, time, date);
  }
  uint16_t Close() override {
    if (!held_) return kOk;
    if (const uint16_t error = ReadyToWrite()) return error;
    const SettleOnReturn settle(*image_);
    const uint16_t error = volume_->PutInPlace(*entry_);
    if (error == kOk) held_ = false;
    return error;
  }
  // Nothing is written now, unless the waiting files keep too much in memory:
  // then they all go in place.
  uint16_t CloseToWait() override {
    if (!held_) return kOk;
    held_ = false;
    volume_->Wait(entry_);
    if (volume_->WaitingBytes() <= kWaitingBytes) return kOk;
    if (const uint16_t error = ReadyToWrite()) return error;
    const SettleOnReturn settle(*image_);
    return volume_->PlaceWaiting();
  }
  // On another diskette nothing is written: the held file's clusters are free on
  // the image it was written to only when that image comes back.
  bool Discard() override {
    if (!held_) return false;
    held_ = false;
    if (ReadyToWrite() != kOk) return true;
    const SettleOnReturn settle(*image_);
    volume_->DropHeld(*entry_);
    return true;
  }

 private:
  // Every call that writes asks first, of the diskette this file was opened on.
  uint16_t ReadyToWrite() { return WritableDiskette(*image_, *volume_); }

  std::shared_ptr<FatVolume> volume_;
  std::shared_ptr<FatVolume::OpenEntry> entry_;
  std::shared_ptr<FileImage> image_;
  bool held_;
  std::optional<bool> locked_;  // exclusive or not, while this file holds a lock
};

class ImageDrive : public Drive {
 public:
  ImageDrive(std::string hostPath, std::string member) : hostPath_(std::move(hostPath)), member_(std::move(member)) {}

  uint16_t Check() override {
    return checked_([&] {
      struct stat now {};
      if (::stat(hostPath_.c_str(), &now) == 0) return Examine(now);
      Forget(kNotReady);
      return uint16_t{kNotReady};
    });
  }
  uint16_t CheckWith(const struct stat& place) override { return checked_([&] { return Examine(place); }); }
  Place PlaceKind() override { return Check() == kOk ? Place::kImage : Place::kNone; }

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

  uint16_t Identify(const std::string& path, FileIdentity& identity) override {
    std::shared_ptr<FatVolume> volume;
    FatVolume::Slot slot;
    uint16_t error = Mount(volume);
    if (error == kOk) error = volume->Find(path, slot);
    if (error != kOk) return error;
    identity.device = image_->known().st_dev;
    identity.inode = image_->known().st_ino;
    identity.entry = path == "\\" ? kRootEntry : slot.recordOffset;
    return kOk;
  }

  std::string HostPlace() const override { return hostPath_; }

  uint16_t OpenFile(const std::string& path, OpenMode mode, std::unique_ptr<DriveFile>& file) override {
    if (const uint16_t error = PlaceWaitingFiles()) return error;
    std::shared_ptr<FatVolume> volume;
    uint16_t error = mode == OpenMode::kRead ? Mount(volume) : MountForWriting(volume);
    if (error != kOk) return error;
    std::shared_ptr<FatVolume::OpenEntry> entry;
    if ((error = volume->OpenEntryOf(path, entry)) != kOk) return error;
    if (mode != OpenMode::kRead && (entry->slot.entry.attributes & kReadOnly) != 0) return kAccessDenied;
    file = std::make_unique<ImageFile>(std::move(volume), std::move(entry), image_);
    return kOk;
  }

  uint16_t CreateFile(const std::string& path, uint8_t attributes, std::unique_ptr<DriveFile>& file) override {
    return Change([&](FatVolume& volume, uint16_t time, uint16_t date) {
      std::shared_ptr<FatVolume::OpenEntry> entry;
      const uint16_t error = volume.CreateFile(path, attributes, time, date, entry);
      if (error == kOk) file = std::make_unique<ImageFile>(volume_, std::move(entry), image_);
      return error;
    });
  }
  uint16_t CreateWholeFile(const std::string& path, uint8_t attributes, uint32_t serial,
                           std::unique_ptr<DriveFile>& file) override {
    // The next file of a run: the files waiting before it stay waiting. Mostly
    // it writes nothing now: the image file and its boot sector are looked at
    // afresh before a first write, if any (an old file of that name taken off,
    // the directory grown).
    std::shared_ptr<FatVolume> volume;
    if (const uint16_t error = MountForWriting(volume, false)) return error;
    const SettleOnReturn settle(*image_);
    const FatVolume::BootSectorFirst lookFirst(*volume);
    // Asked of the diskette the change has just loaded, before its first write.
    if (serial != 0 && volume->geometry().serial != serial) return kDisketteChanged;
    // A file of that name waiting to go in place goes first (with the others).
    if (volume->IsWaiting(path)) {
      if (const uint16_t error = volume->PlaceWaiting()) return error;
    }
    uint16_t time = 0, date = 0;
    Now(time, date);
    std::shared_ptr<FatVolume::OpenEntry> entry;
    const uint16_t error = volume->CreateHeldFile(path, attributes, time, date, entry);
    if (error == kOk) file = std::make_unique<ImageFile>(volume_, std::move(entry), image_, true);
    return error;
  }
  uint16_t DeleteFile(const std::string& path) override {
    return Change([&](FatVolume& volume, uint16_t, uint16_t) { return volume.DeleteFile(path); });
  }
  uint16_t Rename(const std::string& from, const std::string& to) override {
    return Change([&](FatVolume& volume, uint16_t, uint16_t) { return volume.Rename(from, to); });
  }
  uint16_t MakeDirectory(const std::string& path) override {
    return Change([&](FatVolume& volume, uint16_t time, uint16_t date) { return volume.MakeDirectory(path, time, date); });
  }
  uint16_t RemoveDirectory(const std::string& path) override {
    return Change([&](FatVolume& volume, uint16_t, uint16_t) { return volume.RemoveDirectory(path); });
  }
  uint16_t SetAttributes(const std::string& path, uint8_t attributes) override {
    return Change([&](FatVolume& volume, uint16_t, uint16_t) { return volume.SetAttributes(path, attributes); });
  }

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
    return Change([&](FatVolume& volume, uint16_t, uint16_t) { return volume.DeleteVolumeLabel(); });
  }

  uint16_t CreateVolumeLabel(std::string_view label) override {
    return Change([&](FatVolume& volume, uint16_t time, uint16_t date) {
      return volume.CreateVolumeLabel(label, time, date);
    });
  }

  bool IsRemovable() const override { return true; }

  // The waiting files are written as a change is: into the diskette they were
  // made on, checked first.
  uint16_t PlaceWaitingFiles() override {
    const uint16_t lost = std::exchange(lost_, uint16_t{kOk});
    if (!volume_ || !volume_->HasWaiting()) return lost;
    uint16_t error = WritableDiskette(*image_, *volume_);
    if (error != kOk) {
      Forget(kOk);  // they never go onto another diskette
      return lost != kOk ? lost : error;
    }
    const SettleOnReturn settle(*image_);
    error = volume_->PlaceWaiting();
    return lost != kOk ? lost : error;
  }

 private:
  // The volume of the diskette now in the drive, loaded at the first access and
  // again after a write that failed half-way.
  uint16_t Mount(std::shared_ptr<FatVolume>& volume) {
    uint16_t error = Check();
    if (error != kOk) return error;
    if (!image_) {
      // Non-blocking, so that a FIFO put in the image's place cannot stall the open.
      const int fd = ::open(hostPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0) return kNotReady;
      struct stat known {};
      if (::fstat(fd, &known) != 0 || !IsImageFile(known)) {
        ::close(fd);
        return kNotReady;
      }
      std::shared_ptr<ImageSource> decoded;
      if (const uint16_t unpacked = Decode(fd, decoded)) {
        ::close(fd);
        return unpacked;
      }
      image_ = std::make_shared<FileImage>(fd, hostPath_, known, std::move(decoded));
    }
    if (volume_ && volume_->WriteFailed()) {
      if (volume_->HasWaiting() && lost_ == kOk) lost_ = kWriteFault;
      volume_.reset();
    }
    if (!volume_) {
      error = FatVolume::Load(image_, volume_);
      if (error != kOk) return error;
    }
    volume = volume_;
    return kOk;
  }

  // The decoded sectors of a packed image; none for a raw one.
  uint16_t Decode(int fd, std::shared_ptr<ImageSource>& decoded) const {
    uint8_t head[32] = {};
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    const PackedForm form = PackedFormOf(head, got > 0 ? static_cast<std::size_t>(got) : 0);
    if (form == PackedForm::kRaw && member_.empty()) return kOk;
    return DecodePackedImage(fd, form, member_, decoded);
  }

  // A change starts from the diskette now in the drive: one put in place within
  // the time stamp's tick still has another boot sector (serial number).
  // `lookAtBootSector` false: for a change that has the volume look at it before
  // its first write (FatVolume::BootSectorFirst).
  uint16_t MountForWriting(std::shared_ptr<FatVolume>& volume, bool lookAtBootSector = true) {
    uint16_t error = Mount(volume);
    if (error == kOk && lookAtBootSector && (error = volume->CheckBootSector()) == kDisketteChanged) {
      Forget(kDisketteChanged);
      error = Mount(volume);
    }
    if (error != kOk) return error;
    // The stat of the Check serves unless KARTO has written since; then a stat
    // taken now serves in its place for the rest of the scope of checks (a copy
    // whose directory grows writes within the scope of many files).
    if (seenSettled_ != image_->Settled() && checked_.Current() && ::stat(hostPath_.c_str(), &seen_) == 0)
      seenSettled_ = image_->Settled();
    return image_->CheckWritable(seenSettled_ == image_->Settled() ? &seen_ : nullptr);
  }

  // A change waits until the files waiting before it are in place.
  template <typename Call>
  uint16_t Change(Call call) {
    if (const uint16_t error = PlaceWaitingFiles()) return error;
    std::shared_ptr<FatVolume> volume;
    if (const uint16_t error = MountForWriting(volume)) return error;
    const SettleOnReturn settle(*image_);
    uint16_t time = 0, date = 0;
    Now(time, date);
    return call(*volume, time, date);
  }

  // The image file as a stat shows it now: there, and still the diskette known.
  uint16_t Examine(const struct stat& now) {
    if (!IsImageFile(now)) {
      Forget(kNotReady);
      return kNotReady;
    }
    if (image_ && !image_->StillInPlace(now)) Forget(kDisketteChanged);
    seen_ = now;
    seenSettled_ = image_ ? image_->Settled() : 0;
    return kOk;
  }

  // `why` is what the files waiting to go in place, now lost, are told.
  void Forget(uint16_t why) {
    if (volume_ && volume_->HasWaiting() && lost_ == kOk) lost_ = why;
    volume_.reset();
    image_.reset();
  }

  std::string hostPath_;
  std::string member_;  // the image inside a zip; empty for its only one
  CheckMemo checked_;
  uint16_t lost_ = kOk;  // why files that waited to go in place were lost, until told
  struct stat seen_ {};  // the image file at the last Check
  uint64_t seenSettled_ = 0;  // the image's Settled() then
  std::shared_ptr<FileImage> image_;
  std::shared_ptr<FatVolume> volume_;
};

}  // namespace

std::unique_ptr<Drive> MakeImageDrive(const std::string& hostImagePath) {
  return std::make_unique<ImageDrive>(hostImagePath, std::string());
}

std::unique_ptr<Drive> MakeZipMemberDrive(const std::string& zipPath, const std::string& member) {
  return std::make_unique<ImageDrive>(zipPath, member);
}

}  // namespace dos
