// A drive whose files live in memory, for the fuzz targets: the engine and the
// converter run on it through the ordinary DOS calls, without a host file system
// underneath. One flat root directory; subdirectories are refused. The target puts
// its input in with Put and may read results back with Get.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/drive.h"

namespace fuzzing {

// Keeps a flat set of files in a map from root path, such as "\ALT.DSD", to a shared byte vector,
// and answers the drive calls from it. Put and Get take bare names and add the backslash through
// Key; the drive calls use paths that already carry it. OpenFile and CreateFile hand out a File
// that shares the vector with the map, so a write through one handle shows at once in Get, Stat
// and other handles on that file. Names are compared exactly, with no change of case.
class MemoryDrive final : public dos::Drive {
 public:
  using Bytes = std::vector<uint8_t>;
  // A file never grows past this: a write there stops short, as on a full disk.
  static constexpr uint32_t kCapacity = 16u << 20;

  void Put(const std::string& name, const uint8_t* data, size_t size) {
    // A new vector replaces the old one instead of being refilled, so a handle opened before this
    // call keeps the earlier content.
    files_[Key(name)] = std::make_shared<Bytes>(data, data + size);
  }
  void Clear() { files_.clear(); }
  // The pointer belongs to the drive: it ends with the last owner of the vector, so don't hold it
  // across Put, Clear or DeleteFile.
  const Bytes* Get(const std::string& name) const {
    const auto it = files_.find(Key(name));
    return it == files_.end() ? nullptr : it->second.get();
  }

  uint16_t Check() override { return dos::kOk; }

  uint16_t ListDirectory(const std::string& directory, std::vector<dos::DirEntry>& entries) override {
    entries.clear();
    if (directory != "\\") return dos::kPathNotFound;
    for (const auto& [path, bytes] : files_) entries.push_back(EntryOf(path, *bytes));
    return dos::kOk;
  }

  uint16_t Stat(const std::string& path, dos::DirEntry& entry) override {
    entry = dos::DirEntry{};
    if (path == "\\") {
      entry.attributes = dos::kDirectory;
      return dos::kOk;
    }
    const auto it = files_.find(path);
    if (it == files_.end()) return dos::kFileNotFound;
    entry = EntryOf(path, *it->second);
    return dos::kOk;
  }

  uint16_t OpenFile(const std::string& path, dos::OpenMode, std::unique_ptr<dos::DriveFile>& file) override {
    const auto it = files_.find(path);
    // A missing name in the root is a missing file; a path with a further backslash names a
    // directory that can't exist here.
    if (it == files_.end()) return InRoot(path) ? dos::kFileNotFound : dos::kPathNotFound;
    file = std::make_unique<File>(it->second);
    return dos::kOk;
  }

  uint16_t CreateFile(const std::string& path, uint8_t, std::unique_ptr<dos::DriveFile>& file) override {
    if (!InRoot(path)) return dos::kPathNotFound;
    auto& bytes = files_[path];
    // An existing file is emptied in place, so handles already open on it see length 0 too. A new
    // map entry starts as a null pointer and gets its vector here.
    if (bytes) bytes->clear();
    else bytes = std::make_shared<Bytes>();
    file = std::make_unique<File>(bytes);
    return dos::kOk;
  }

  uint16_t DeleteFile(const std::string& path) override {
    // Only the map entry goes; an open handle still owns the bytes and can go on reading and
    // writing them.
    return files_.erase(path) ? dos::kOk : uint16_t{dos::kFileNotFound};
  }

  uint16_t Rename(const std::string& from, const std::string& to) override {
    const auto it = files_.find(from);
    if (it == files_.end()) return dos::kFileNotFound;
    if (!InRoot(to)) return dos::kPathNotFound;
    // An existing target is never overwritten, and renaming a file to its own name is refused by
    // the same test.
    if (files_.count(to)) return dos::kAccessDenied;
    // The pointer is taken out before erase, which invalidates the iterator. Open handles stay
    // attached to the renamed file.
    auto bytes = it->second;
    files_.erase(it);
    files_[to] = std::move(bytes);
    return dos::kOk;
  }

  uint16_t MakeDirectory(const std::string&) override { return dos::kAccessDenied; }
  uint16_t RemoveDirectory(const std::string&) override { return dos::kPathNotFound; }
  uint16_t SetAttributes(const std::string& path, uint8_t) override {
    return files_.count(path) ? dos::kOk : uint16_t{dos::kFileNotFound};
  }
  uint16_t SpaceInfo(uint64_t& capacity, uint64_t& free) override {
    capacity = kCapacity;
    free = kCapacity / 2;
    return dos::kOk;
  }
  uint16_t GetSerialNumber(uint32_t& serial) override {
    serial = 0x1234ABCD;
    return dos::kOk;
  }
  uint16_t DeleteVolumeLabel() override { return dos::kAccessDenied; }
  uint16_t CreateVolumeLabel(std::string_view) override { return dos::kAccessDenied; }
  bool IsRemovable() const override { return false; }

 private:
  class File final : public dos::DriveFile {
   public:
    explicit File(std::shared_ptr<Bytes> bytes) : bytes_(std::move(bytes)) {}
    uint16_t ReadAt(uint32_t position, void* buffer, uint32_t length, uint32_t& transferred) override {
      // A read across the end is cut short: at position 10 of a 12-byte file, a request for 5
      // bytes transfers 2. At or past the end it transfers 0 and still succeeds, and the buffer is
      // left alone.
      transferred = position >= bytes_->size() ? 0 : std::min<uint32_t>(length, static_cast<uint32_t>(bytes_->size() - position));
      if (transferred) std::memcpy(buffer, bytes_->data() + position, transferred);
      return dos::kOk;
    }
    uint16_t WriteAt(uint32_t position, const void* buffer, uint32_t length, uint32_t& transferred) override {
      // Testing the position first keeps the subtraction from wrapping, and the cut keeps position
      // + transferred within kCapacity, so the sums below can't overflow.
      transferred = position >= kCapacity ? 0 : std::min(length, kCapacity - position);
      if (transferred == 0) return dos::kOk;
      // Writing past the end fills the gap with zeros: 100 bytes at position 5000 of an empty file
      // make it 5100 long.
      if (bytes_->size() < position + transferred) bytes_->resize(position + transferred);
      std::memcpy(bytes_->data() + position, buffer, transferred);
      return dos::kOk;
    }
    uint16_t Size(uint32_t& size) override {
      size = static_cast<uint32_t>(bytes_->size());
      return dos::kOk;
    }
    uint16_t Truncate(uint32_t size) override {
      // Works in both directions: a size above the present one extends the file with zeros.
      if (size <= kCapacity) bytes_->resize(size);
      return dos::kOk;
    }
    uint16_t Commit() override { return dos::kOk; }
    uint16_t GetTime(uint16_t& time, uint16_t& date) override {
      time = 0;
      date = (14 << 9) | (3 << 5) | 15;  // 15 March 1994
      return dos::kOk;
    }
    uint16_t SetTime(uint16_t, uint16_t) override { return dos::kOk; }

   private:
    std::shared_ptr<Bytes> bytes_;
  };

  static std::string Key(const std::string& name) { return "\\" + name; }
  // "\A.DAT" passes; "\" alone is too short, and "\SUB\A.DAT" fails on its second backslash.
  static bool InRoot(const std::string& path) { return path.size() > 1 && path.find('\\', 1) == std::string::npos; }
  static dos::DirEntry EntryOf(const std::string& path, const Bytes& bytes) {
    dos::DirEntry entry;
    entry.name = path.substr(1);
    entry.attributes = dos::kArchive;
    // The same packed date as File::GetTime: years since 1980, month and day, 0x1C6F. A fixed date
    // keeps runs on the same input alike.
    entry.date = (14 << 9) | (3 << 5) | 15;
    entry.size = static_cast<uint32_t>(bytes.size());
    return entry;
  }

  std::map<std::string, std::shared_ptr<Bytes>> files_;
};

}  // namespace fuzzing
