#include "platform/mapped_drive.h"

#include <sys/stat.h>

#include <utility>

#include "platform/check_scope.h"
#include "platform/directory_drive.h"
#include "platform/forwarding_file.h"
#include "platform/image_drive.h"

namespace dos {

namespace {
class MappedDrive final : public Drive {
 public:
  MappedDrive(std::string place, bool removable) : place_(std::move(place)), removable_(removable) {}

  uint16_t Check() override {
    return checked_([&] {
      struct stat st {};
      if (::stat(place_.c_str(), &st) != 0 || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode))) {
        Retire();
        return uint16_t{kNotReady};
      }
      const bool directory = S_ISDIR(st.st_mode);
      // A directory made anew is another diskette; an image drive notices a new
      // image file by itself.
      if (!inner_ || directory != isDirectory_ || (directory && (st.st_dev != device_ || st.st_ino != inode_))) {
        if (inner_) linksLeftOutBefore_ += inner_->LinksLeftOut();
        Retire();
        inner_ = directory ? std::shared_ptr<Drive>(MakeDirectoryDrive(place_, removable_))
                           : std::shared_ptr<Drive>(MakeImageDrive(place_));
        isDirectory_ = directory;
        device_ = st.st_dev;
        inode_ = st.st_ino;
      }
      return inner_->CheckWith(st);
    });
  }
  Place PlaceKind() override {
    if (Check() != kOk) return Place::kNone;
    return isDirectory_ ? Place::kFolder : Place::kImage;
  }

  uint16_t ListDirectory(const std::string& directory, std::vector<DirEntry>& entries) override {
    entries.clear();
    return Forward([&](Drive& d) { return d.ListDirectory(directory, entries); });
  }
  uint16_t ListVolumeLabel(const std::string& directory, std::vector<DirEntry>& entries) override {
    entries.clear();
    return Forward([&](Drive& d) { return d.ListVolumeLabel(directory, entries); });
  }
  uint16_t Stat(const std::string& path, DirEntry& entry) override {
    return Forward([&](Drive& d) { return d.Stat(path, entry); });
  }
  uint16_t Identify(const std::string& path, FileIdentity& identity) override {
    return Forward([&](Drive& d) { return d.Identify(path, identity); });
  }
  uint16_t HostPath(const std::string& path, std::string& host) override {
    return Forward([&](Drive& d) { return d.HostPath(path, host); });
  }
  std::string HostPlace() const override { return place_; }
  uint32_t LinksLeftOut() const override { return linksLeftOutBefore_ + (inner_ ? inner_->LinksLeftOut() : 0); }
  uint16_t OpenFile(const std::string& path, OpenMode mode, std::unique_ptr<DriveFile>& file) override {
    return Forward([&](Drive& d) { return Keep(d.OpenFile(path, mode, file), file); });
  }
  uint16_t CreateFile(const std::string& path, uint8_t attributes, std::unique_ptr<DriveFile>& file) override {
    return Forward([&](Drive& d) { return Keep(d.CreateFile(path, attributes, file), file); });
  }
  uint16_t CreateWholeFile(const std::string& path, uint8_t attributes, uint32_t serial,
                           std::unique_ptr<DriveFile>& file) override {
    return Forward([&](Drive& d) { return Keep(d.CreateWholeFile(path, attributes, serial, file), file); });
  }
  uint16_t DeleteFile(const std::string& path) override {
    return Forward([&](Drive& d) { return d.DeleteFile(path); });
  }
  uint16_t Rename(const std::string& from, const std::string& to) override {
    return Forward([&](Drive& d) { return d.Rename(from, to); });
  }
  uint16_t MakeDirectory(const std::string& path) override {
    return Forward([&](Drive& d) { return d.MakeDirectory(path); });
  }
  uint16_t RemoveDirectory(const std::string& path) override {
    return Forward([&](Drive& d) { return d.RemoveDirectory(path); });
  }
  uint16_t SetAttributes(const std::string& path, uint8_t attributes) override {
    return Forward([&](Drive& d) { return d.SetAttributes(path, attributes); });
  }
  uint16_t SpaceInfo(uint64_t& capacity, uint64_t& free) override {
    capacity = free = 0;
    return Forward([&](Drive& d) { return d.SpaceInfo(capacity, free); });
  }
  uint16_t GetSerialNumber(uint32_t& serial) override {
    serial = 0;
    return Forward([&](Drive& d) { return d.GetSerialNumber(serial); });
  }
  uint16_t DeleteVolumeLabel() override {
    return Forward([&](Drive& d) { return d.DeleteVolumeLabel(); });
  }
  uint16_t CreateVolumeLabel(std::string_view label) override {
    return Forward([&](Drive& d) { return d.CreateVolumeLabel(label); });
  }
  uint16_t PlaceWaitingFiles() override {
    const uint16_t lost = std::exchange(lost_, uint16_t{kOk});
    const uint16_t error = inner_ ? inner_->PlaceWaitingFiles() : uint16_t{kOk};
    return lost != kOk ? lost : error;
  }
  // A drive whose diskette is out is a diskette drive.
  bool IsRemovable() const override { return removable_ || !inner_ || inner_->IsRemovable(); }

 private:
  // The place is looked at once for the call, by this drive; the inner drive's
  // own checks within the call answer from that look.
  template <typename Call>
  uint16_t Forward(Call call) {
    const CheckScope scope;
    if (const uint16_t error = Check()) return error;
    return call(*inner_);
  }

  // The drive of a place that is gone or another kind now: files still waiting
  // to go in place there are tried once more (its own checks refuse another
  // diskette), and what kept them out is told at the next PlaceWaitingFiles.
  void Retire() {
    if (!inner_) return;
    if (const uint16_t error = inner_->PlaceWaitingFiles(); error != kOk && lost_ == kOk) lost_ = error;
    inner_.reset();
  }

  // Wraps a file just opened so that it keeps the drive that was in place then
  // alive when the place changes under it.
  uint16_t Keep(uint16_t error, std::unique_ptr<DriveFile>& file) {
    if (!error) file = std::make_unique<ForwardingFile>(std::move(file), inner_);
    return error;
  }

  std::string place_;
  bool removable_;
  CheckMemo checked_;
  std::shared_ptr<Drive> inner_;
  uint16_t lost_ = kOk;  // why waiting files of a retired drive were lost, until told
  bool isDirectory_ = false;
  uint32_t linksLeftOutBefore_ = 0;  // counted by the drives that were in place earlier
  dev_t device_ = 0;
  ino_t inode_ = 0;
};
}  // namespace

std::unique_ptr<Drive> MakeMappedDrive(const std::string& hostPlace, bool removable) {
  return std::make_unique<MappedDrive>(hostPlace, removable);
}

}  // namespace dos
