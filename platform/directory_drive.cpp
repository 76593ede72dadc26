#include "platform/directory_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "platform/check_scope.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/host_errors.h"
#include "platform/host_file.h"
#include "platform/host_names.h"
#include "platform/volume_info.h"

namespace dos {

namespace {
constexpr const char* kDosAttributeName = "user.DOSATTRIB";
// The bits a stored attribute may override. Read-only is left out because it follows the host
// permissions, and the directory bit because it follows the file type.
constexpr uint8_t kFromExtendedAttribute = kHidden | kSystem | kArchive;

// The test keeps a root of "/" from producing "//name".
std::string HostJoin(const std::string& directory, const std::string& name) {
  return directory.ends_with('/') ? directory + name : directory + "/" + name;
}

// Every host name of a directory except "." and "..".
uint16_t ReadHostNames(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return ErrorFromErrno(errno, kPathNotFound);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return kOk;
}

std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string resolved(real);
  std::free(real);
  return resolved;
}

// The attribute text Samba and Wine keep ("0x21"); binary forms begin with it too.
std::optional<uint8_t> ExtendedAttributes(const std::string& path) {
  // The first call only asks for the size. Fewer than three bytes cannot hold "0x" and a digit; a
  // missing attribute gives -1 and fails the same test.
  const ssize_t size = ::getxattr(path.c_str(), kDosAttributeName, nullptr, 0);
  if (size < 3 || size > 65536) return std::nullopt;
  std::string value(static_cast<std::size_t>(size), '\0');
  const ssize_t n = ::getxattr(path.c_str(), kDosAttributeName, value.data(), value.size());
  // Tested again because the attribute can change between the two calls: if it grew, the buffer is
  // too small and the call returns -1.
  if (n < 3) return std::nullopt;
  value.resize(static_cast<std::size_t>(n));
  if (value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) return std::nullopt;
  char* end = nullptr;
  // Parsing stops at the first character that is no hex digit, or at the string's terminator, so
  // data after the number is ignored. "0x21" gives 0x21; of a longer number only the low eight
  // bits are kept.
  const unsigned long bits = std::strtoul(value.c_str() + 2, &end, 16);
  if (end == value.c_str() + 2) return std::nullopt;
  return static_cast<uint8_t>(bits);
}

// A name relative to an open directory, or a full path (at = AT_FDCWD): a listing
// looks each entry up from the directory it holds open instead of walking the whole
// host path again for each.
struct EntryLookup {
  int at;
  const char* name;
};

bool IsReadOnly(EntryLookup file, const struct stat& st) {
  return (st.st_mode & 0222) == 0 || ::faccessat(file.at, file.name, W_OK, AT_EACCESS) != 0;
}
bool IsReadOnly(const std::string& path, const struct stat& st) { return IsReadOnly({AT_FDCWD, path.c_str()}, st); }

// What an entry has without a stored attribute. SetAttributes compares against this to decide
// whether anything must be stored at all.
uint8_t DefaultAttributes(const std::string& hostName, const struct stat& st) {
  uint8_t attributes = S_ISDIR(st.st_mode) ? kDirectory : kArchive;
  if (hostName.starts_with('.')) attributes |= kHidden;
  return attributes;
}

uint8_t AttributesOf(const std::string& path, const std::string& hostName, const struct stat& st,
                     EntryLookup file = {AT_FDCWD, nullptr}) {
  // Without a lookup the full path is used, which AT_FDCWD leaves as it is when the path is
  // absolute.
  if (file.name == nullptr) file.name = path.c_str();
  uint8_t attributes = DefaultAttributes(hostName, st);
  // Directories are never read-only to DOS; the directory walk skips any
  // directory whose attributes are not exactly 10h.
  if (!S_ISDIR(st.st_mode) && IsReadOnly(file, st)) attributes |= kReadOnly;
  // The stored text replaces hidden, system and archive as a group, so a bit it lacks is cleared.
  // A write-protected file with only hidden stored ends up read-only and hidden, without archive.
  if (const auto stored = ExtendedAttributes(path))
    attributes = (attributes & ~kFromExtendedAttribute) | (*stored & kFromExtendedAttribute);
  return attributes;
}

DirEntry EntryOf(const std::string& dosName, const std::string& path, const std::string& hostName,
                 const struct stat& st, EntryLookup file = {AT_FDCWD, nullptr}) {
  DirEntry entry;
  entry.name = dosName;
  entry.attributes = AttributesOf(path, hostName, st, file);
  PackDosTime(st.st_mtime, entry.time, entry.date);
  entry.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint32_t>(std::min<off_t>(st.st_size, INT32_MAX));
  // A valid 8.3 host name is only upper-cased; any other got an alias.
  const std::string shown = cp437::FromUtf8(hostName);
  if (!hostName.empty() && UpperCase(shown) != dosName) entry.longName = shown;
  return entry;
}

class DirectoryDrive final : public Drive {
 public:
  DirectoryDrive(std::string root, bool removable) : root_(std::move(root)), removable_(removable) {}

  uint16_t Check() override {
    return checked_([&] {
      struct stat st {};
      return ::stat(root_.c_str(), &st) == 0 ? Examine(st) : uint16_t{kNotReady};
    });
  }
  uint16_t CheckWith(const struct stat& place) override { return checked_([&] { return Examine(place); }); }
  Place PlaceKind() override { return Check() == kOk ? Place::kFolder : Place::kNone; }

  uint16_t ListDirectory(const std::string& directory, std::vector<DirEntry>& entries) override {
    entries.clear();
    if (const uint16_t error = Check()) return error;
    std::string host;
    if (const uint16_t error = LocateDirectory(directory, host)) return error;
    uint16_t unreadable = kOk;
    const NameTable& table = Refresh(host, &unreadable);
    if (unreadable) return unreadable;
    struct stat st {};
    if (directory == "\\") {
      AddLabelEntry(entries);
    } else {
      for (const char* dots : {".", ".."})
        if (::stat(HostJoin(host, dots).c_str(), &st) == 0)
          entries.push_back(EntryOf(dots, HostJoin(host, dots), "", st));
    }
    const std::vector<HostIdentity> path = IdentitiesAlong(directory);
    const int at = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const auto& [hostName, dosName] : table.ByHost()) {
      const std::string entryPath = HostJoin(host, hostName);
      if (at >= 0 ? !Shown(at, hostName, entryPath, st) : !Shown(entryPath, st)) {
        if (S_ISLNK(st.st_mode) && Target(entryPath) == Link::kOutside) ++linksLeftOut_;
        continue;
      }
      // A link back to this directory or one above it would make the tree endless
      // (a walk would catalogue it again and again); DOS trees have no such entry.
      if (S_ISDIR(st.st_mode) && std::find(path.begin(), path.end(), HostIdentity{st.st_dev, st.st_ino}) != path.end())
        continue;
      const EntryLookup lookup = at >= 0 ? EntryLookup{at, hostName.c_str()} : EntryLookup{AT_FDCWD, nullptr};
      entries.push_back(EntryOf(dosName, entryPath, hostName, st, lookup));
    }
    if (at >= 0) ::close(at);
    return kOk;
  }

  // Without looking up any other entry: in a folder of many files those lookups
  // take long, and the file manager asks for the label each time it reads a panel.
  uint16_t ListVolumeLabel(const std::string& directory, std::vector<DirEntry>& entries) override {
    entries.clear();
    if (const uint16_t error = Check()) return error;
    std::string host;
    if (const uint16_t error = LocateDirectory(directory, host)) return error;
    DIR* readable = ::opendir(host.c_str());  // fails as the full listing would
    if (!readable) return ErrorFromErrno(errno, kPathNotFound);
    ::closedir(readable);
    // Below the root the list stays empty and the result is still kOk.
    if (directory == "\\") AddLabelEntry(entries);
    return kOk;
  }

  uint16_t Stat(const std::string& path, DirEntry& entry) override {
    entry = DirEntry{};
    if (const uint16_t error = Check()) return error;
    // The root has no directory entry of its own, so only the directory attribute is filled in;
    // name, time and size keep their defaults.
    if (path == "\\") {
      entry.attributes = kDirectory;
      return kOk;
    }
    std::string host;
    struct stat st {};
    if (const uint16_t error = Locate(path, host, st)) return error;
    entry = EntryOf(LastPart(path), host, LastHostName(host), st);
    return kOk;
  }

  uint16_t Identify(const std::string& path, FileIdentity& identity) override {
    if (const uint16_t error = Check()) return error;
    std::string host;
    struct stat st {};
    if (const uint16_t error = Locate(path, host, st)) return error;
    // Device and inode together name one host file. Since links are followed, two DOS paths that
    // reach the same file through a link get equal identities.
    identity = FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), 0};
    return kOk;
  }

  uint16_t HostPath(const std::string& path, std::string& host) override {
    if (const uint16_t error = Check()) return error;
    struct stat st {};
    return Locate(path, host, st);
  }

  std::string HostPlace() const override { return root_; }
  uint32_t LinksLeftOut() const override { return linksLeftOut_; }

  uint16_t OpenFile(const std::string& path, OpenMode mode, std::unique_ptr<DriveFile>& file) override {
    if (const uint16_t error = Check()) return error;
    std::string host;
    struct stat st {};
    if (const uint16_t error = Locate(path, host, st)) return error;
    if (S_ISDIR(st.st_mode)) return kAccessDenied;
    if (mode == OpenMode::kRead) return OpenRegular(host, O_RDONLY, 0, file);
    // A file DOS shows read-only is not opened for writing. Beyond the mode, the
    // open asks the host what the read-only attribute asks it (access, a file
    // system mounted read-only), so it is not asked twice.
    if ((st.st_mode & 0222) == 0) return kAccessDenied;
    const uint16_t error = OpenRegular(host, mode == OpenMode::kWrite ? O_WRONLY : O_RDWR, 0, file);
    return error == kWriteProtected ? uint16_t{kAccessDenied} : error;
  }

  uint16_t CreateFile(const std::string& path, uint8_t attributes, std::unique_ptr<DriveFile>& file) override {
    std::string parent, host;
    bool isNew = false;
    if (const uint16_t error = LocateNewFile(path, parent, host, isNew)) return error;
    // A link put in the place of a new file meanwhile is not written through.
    const int flags = O_RDWR | O_CREAT | O_TRUNC | (isNew ? O_NOFOLLOW : 0);
    if (const uint16_t error = OpenRegular(host, flags, 0666, file)) return error;
    GiveAttributes(host, attributes);
    return kOk;
  }

  // Written beside the file it replaces (the file a link in the folder names) and
  // renamed over it when closed.
  uint16_t CreateWholeFile(const std::string& path, uint8_t attributes, uint32_t serial,
                           std::unique_ptr<DriveFile>& file) override {
    std::string parent, host;
    bool isNew = false;
    if (const uint16_t error = LocateNewFile(path, parent, host, isNew)) return error;
    if (serial != 0 && volume_->serial != serial) return kDisketteChanged;
    if (!isNew) {
      host = RealPath(host);
      if (host.empty()) return ErrorFromErrno(errno, kPathNotFound);
    }
    return CreateWholeHostFile(HostParent(host), host, [this, parent, attributes](const std::string& placed) {
      names_.erase(parent);
      GiveAttributes(placed, attributes);
    }, file);
  }

  uint16_t DeleteFile(const std::string& path) override {
    if (const uint16_t error = Check()) return error;
    std::string host;
    struct stat st {};
    if (const uint16_t error = Locate(path, host, st)) return error;
    if (S_ISDIR(st.st_mode) || IsReadOnly(host, st)) return kAccessDenied;
    if (::unlink(host.c_str()) != 0) return ErrorFromErrno(errno, kFileNotFound);
    names_.erase(HostParent(host));
    return kOk;
  }

  uint16_t Rename(const std::string& from, const std::string& to) override {
    if (const uint16_t error = Check()) return error;
    std::string source, parent, existing;
    struct stat st {};
    if (const uint16_t error = Locate(from, source, st)) return error;
    if (const uint16_t error = LocateTarget(to, parent, existing)) return error;
    if (!existing.empty()) return kAccessDenied;
    const std::string target = HostJoin(parent, cp437::ToUtf8(LastPart(to)));
    // Never replace a host file that exists under a spelling DOS cannot see.
    int failure = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (failure == EINVAL || failure == ENOSYS) {  // perhaps a file system without the flag
      // lstat does not follow links, so even a dangling link under the target name counts as
      // taken.
      struct stat other {};
      if (::lstat(target.c_str(), &other) == 0) return kAccessDenied;
      failure = ::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
    }
    // EINVAL is left for a directory moved into itself.
    if (failure) return failure == EINVAL ? uint16_t{kAccessDenied} : ErrorFromErrno(failure, kPathNotFound);
    // Both folders are dropped, since a rename may move the entry from one to the other.
    names_.erase(HostParent(source));
    names_.erase(parent);
    return kOk;
  }

  uint16_t MakeDirectory(const std::string& path) override {
    if (const uint16_t error = Check()) return error;
    std::string parent, existing;
    if (const uint16_t error = LocateTarget(path, parent, existing)) return error;
    if (!existing.empty()) return kAccessDenied;
    if (::mkdir(HostJoin(parent, cp437::ToUtf8(LastPart(path))).c_str(), 0777) != 0)
      return ErrorFromErrno(errno, kPathNotFound);
    names_.erase(parent);
    return kOk;
  }

  uint16_t RemoveDirectory(const std::string& path) override {
    if (const uint16_t error = Check()) return error;
    std::string host;
    struct stat st {};
    const uint16_t error = Locate(path, host, st);
    // A missing last part is a missing file to Locate, but for a directory call the error is
    // kPathNotFound.
    if (error) return error == kFileNotFound ? uint16_t{kPathNotFound} : error;
    if (!S_ISDIR(st.st_mode)) return kPathNotFound;
    if (::rmdir(host.c_str()) != 0) return ErrorFromErrno(errno, kPathNotFound);
    names_.erase(HostParent(host));
    return kOk;
  }

  uint16_t SetAttributes(const std::string& path, uint8_t attributes) override {
    if (const uint16_t error = Check()) return error;
    std::string host;
    struct stat st {};
    if (const uint16_t error = Locate(path, host, st)) return error;
    if (!S_ISDIR(st.st_mode)) {
      // Clearing read-only gives back just the write bits the umask allows: with umask 022, 0444
      // becomes 0644. Directories skip this step because they are never shown as read-only.
      const mode_t mode = attributes & kReadOnly ? st.st_mode & ~0222 : st.st_mode | (0222 & ~CurrentUmask());
      // chmod is called only for a real change, so setting hidden on a file whose mode already
      // fits does not depend on the right to change modes.
      if ((mode & 07777) != (st.st_mode & 07777) && ::chmod(host.c_str(), mode & 07777) != 0)
        return ErrorFromErrno(errno, kFileNotFound);
    }
    const uint8_t wanted = attributes & kFromExtendedAttribute;
    const uint8_t derived = DefaultAttributes(LastHostName(host), st) & kFromExtendedAttribute;
    // Nothing is written when the defaults already say the same, which also works on file systems
    // without extended attributes. For example, hidden plus archive on ".profile" needs no text.
    // If a text is already stored it must be rewritten, because it would override the defaults.
    if (wanted == derived && !ExtendedAttributes(host)) return kOk;
    if (!StoreAttributes(host, static_cast<uint8_t>((attributes & ~kDirectory) | (S_ISDIR(st.st_mode) ? kDirectory : 0))))
      return kAccessDenied;
    return kOk;
  }

  uint16_t SpaceInfo(uint64_t& capacity, uint64_t& free) override {
    capacity = free = 0;
    if (const uint16_t error = Check()) return error;
    struct statvfs vfs {};
    if (::statvfs(root_.c_str(), &vfs) != 0) return ErrorFromErrno(errno, kNotReady);
    // Block counts are in units of f_frsize; 1000 blocks of 4096 bytes give 4096000. The cast
    // makes the product 64 bits wide.
    capacity = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    // f_bavail counts what ordinary users may fill, without the blocks reserved for the superuser.
    free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    return kOk;
  }

  uint16_t GetSerialNumber(uint32_t& serial) override {
    serial = 0;
    if (const uint16_t error = Check()) return error;
    serial = volume_->serial;
    return kOk;
  }

  // The label of a host file system is not KARTO's to change.
  uint16_t DeleteVolumeLabel() override { return Check() ? kNotReady : kAccessDenied; }
  uint16_t CreateVolumeLabel(std::string_view) override { return Check() ? kNotReady : kAccessDenied; }

  // The flag given at construction can force true but not false; otherwise the probed facts
  // decide. Being const, this does not call Check, so before the first Check it probes without
  // keeping the result.
  bool IsRemovable() const override {
    if (removable_) return true;
    if (volume_) return volume_->removable;
    struct stat st {};
    return ::stat(root_.c_str(), &st) == 0 && ProbeVolume(st.st_dev).removable;
  }

 private:
  // The drive's folder as a stat shows it: there, and on the volume known.
  uint16_t Examine(const struct stat& st) {
    if (!S_ISDIR(st.st_mode)) return kNotReady;
    rootSeen_ = st;
    if (!volume_ || volumeDevice_ != st.st_dev) {
      volume_ = ProbeVolume(st.st_dev);
      volumeDevice_ = st.st_dev;
      names_.clear();
      realRoot_.clear();
    }
    return kOk;
  }

  // Shown are directories and regular files, and links to them whose target lies
  // inside the drive's folder: as a file server keeps to its share, a link out of
  // the folder is neither entered nor written through. Sockets, devices, pipes
  // and dangling links are not shown either. `name` is looked up from the open
  // directory `at` (AT_FDCWD: `name` is the full path `path`).
  // A link's st is its own (lstat) when it is not shown.
  bool Shown(int at, const std::string& name, const std::string& path, struct stat& st) {
    if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(st.st_mode) && (Target(path) != Link::kInside || ::fstatat(at, name.c_str(), &st, 0) != 0))
      return false;
    return S_ISDIR(st.st_mode) || S_ISREG(st.st_mode);
  }
  bool Shown(const std::string& path, struct stat& st) { return Shown(AT_FDCWD, path, path, st); }

  enum class Link : uint8_t { kInside, kOutside, kNowhere };
  Link Target(const std::string& path) {
    if (realRoot_.empty()) realRoot_ = RealPath(root_);
    const std::string target = RealPath(path);
    if (target.empty() || realRoot_.empty()) return Link::kNowhere;
    const bool inside = realRoot_ == "/" || target == realRoot_ || target.starts_with(realRoot_ + "/");
    return inside ? Link::kInside : Link::kOutside;
  }

  static mode_t CurrentUmask() {
    // The umask can only be read by setting it, so it is set to 0 and put back at once. It belongs
    // to the whole process.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }

  static std::string HostParent(const std::string& host) {
    const auto slash = host.rfind('/');
    // A slash at position 0 is the host root itself and must be kept: "/a" gives "/", while "/a/b"
    // gives "/a".
    return slash == 0 ? "/" : host.substr(0, slash);
  }

  // The root yields an empty name, so a root folder whose host name begins with a dot is not taken
  // for hidden.
  std::string LastHostName(const std::string& host) const {
    return host == root_ ? std::string() : host.substr(host.rfind('/') + 1);
  }

  static bool StoreAttributes(const std::string& host, uint8_t attributes) {
    char text[8];
    // At least two digits are written, so 0x07 is stored as "0x07". The text goes out without its
    // terminator, and the flag 0 in the call lets it create or replace the attribute.
    std::snprintf(text, sizeof text, "0x%02X", attributes);
    return ::setxattr(host.c_str(), kDosAttributeName, text, std::char_traits<char>::length(text), 0) == 0;
  }

  void AddLabelEntry(std::vector<DirEntry>& entries) const {
    if (volume_->label.empty()) return;
    DirEntry label;
    label.name = LabelEntryName(volume_->label);
    label.attributes = kVolumeLabel;
    entries.push_back(label);
  }

  // The names of a host directory, read again when it changed since last time;
  // `known` is a stat of it just taken, which spares another.
  const NameTable& Names(const std::string& host, const struct stat* known = nullptr) {
    struct stat st {};
    if (known) st = *known;
    else ::stat(host.c_str(), &st);
    const auto it = names_.find(host);
    if (it != names_.end() && it->second.modified.tv_sec == st.st_mtim.tv_sec &&
        it->second.modified.tv_nsec == st.st_mtim.tv_nsec)
      return it->second.table;
    return Refresh(host);
  }

  const NameTable& Refresh(const std::string& host, uint16_t* error = nullptr) {
    // The stamp is taken before the names are read. A change during the reading then leaves an
    // older stamp in the cache, and the next call to Names reads the folder again; the other order
    // could hide that change.
    struct stat st {};
    ::stat(host.c_str(), &st);
    std::vector<std::string> hostNames;
    const uint16_t result = ReadHostNames(host, hostNames);
    if (error) *error = result;
    if (names_.size() >= 64) names_.clear();  // a walk of a large tree must not pile up
    names_.insert_or_assign(host, Cached{st.st_mtim, NameTable(std::move(hostNames))});
    return names_.at(host).table;
  }

  // The host name behind one DOS name in a host directory; a name that is not in
  // the cached table is looked for once more in a fresh listing (the directory may
  // have changed within one tick of its time stamp).
  std::string FindHost(const std::string& hostDirectory, const std::string& dosName,
                       const struct stat* known = nullptr) {
    std::string found = Names(hostDirectory, known).HostName(dosName);
    if (found.empty()) found = Refresh(hostDirectory).HostName(dosName);
    return found.empty() ? std::string() : HostJoin(hostDirectory, found);
  }

  using HostIdentity = std::pair<dev_t, ino_t>;

  // The host directories a DOS directory path passes through, from the root down.
  std::vector<HostIdentity> IdentitiesAlong(const std::string& directory) {
    // ListDirectory compares subfolders with these to leave out links that lead back up.
    // "\GAMES\OLD" gives three identities: the root, GAMES and OLD. "\" gives just the root.
    std::vector<HostIdentity> identities;
    struct stat st {};
    std::string host = root_;
    if (::stat(host.c_str(), &st) == 0) identities.emplace_back(st.st_dev, st.st_ino);
    std::size_t start = 1;
    while (start < directory.size()) {
      const auto end = std::min(directory.find('\\', start), directory.size());
      host = FindHost(host, directory.substr(start, end - start));
      // A part that has vanished ends the walk, and the identities gathered so far are returned.
      if (host.empty() || ::stat(host.c_str(), &st) != 0) break;
      identities.emplace_back(st.st_dev, st.st_ino);
      start = end + 1;
    }
    return identities;
  }

  // The host path of an existing entry shown by this drive.
  uint16_t Locate(const std::string& path, std::string& host, struct stat& st) {
    host = root_;
    if (path == "\\") return ::stat(root_.c_str(), &st) == 0 ? kOk : kNotReady;
    std::size_t start = 1;
    for (bool atRoot = true;; atRoot = false) {
      const auto end = path.find('\\', start);
      const bool last = end == std::string::npos;
      const std::string part = path.substr(start, last ? std::string::npos : end - start);
      // The stat taken on the way down (the drive's check, for the root) serves the
      // directory's names.
      const struct stat* known = atRoot ? (checked_.Current() ? &rootSeen_ : nullptr) : &st;
      const std::string next = part.empty() ? std::string() : FindHost(host, part, known);
      if (next.empty() || !Shown(next, st)) return last ? kFileNotFound : kPathNotFound;
      host = next;
      if (last) return kOk;
      if (!S_ISDIR(st.st_mode)) return kPathNotFound;
      start = end + 1;
    }
  }

  uint16_t LocateDirectory(const std::string& path, std::string& host) {
    struct stat st {};
    const uint16_t error = Locate(path, host, st);
    // A missing last part and a last part that is a file both become kPathNotFound, since the
    // caller asked for a directory.
    if (error == kFileNotFound || (!error && !S_ISDIR(st.st_mode))) return kPathNotFound;
    return error;
  }

  // The host directory a new entry goes into, and the host path of an entry that
  // already has this DOS name there ("" when none).
  uint16_t LocateTarget(const std::string& path, std::string& parent, std::string& existing) {
    existing.clear();
    const std::string name = LastPart(path);
    // Checked before the name is used on the host, so new entries get only names that pass as DOS
    // short names.
    if (!IsShortName(name)) return kPathNotFound;
    if (const uint16_t error = LocateDirectory(ParentOf(path), parent)) return error;
    // The table holds every host name, including sockets and dangling links that listings leave
    // out. A result here thus means the name is taken, not that it can be opened, and CreateFile
    // checks the type itself.
    existing = FindHost(parent, name);
    return kOk;
  }

  // Where a file created under a DOS name goes: the host file of that name, a
  // regular file that can be written and is shown (not a pipe, not a link out of
  // the folder), or a new one under the name as typed (`isNew`).
  uint16_t LocateNewFile(const std::string& path, std::string& parent, std::string& host, bool& isNew) {
    if (const uint16_t error = Check()) return error;
    std::string existing;
    if (const uint16_t error = LocateTarget(path, parent, existing)) return error;
    isNew = existing.empty();
    if (isNew) {
      host = HostJoin(parent, cp437::ToUtf8(LastPart(path)));
      names_.erase(parent);
      return kOk;
    }
    host = existing;
    struct stat st {};
    // A dangling link is a name with nothing behind it.
    if (!Shown(existing, st))
      return ::stat(existing.c_str(), &st) != 0 ? ErrorFromErrno(errno, kPathNotFound) : uint16_t{kAccessDenied};
    if (!S_ISREG(st.st_mode) || IsReadOnly(existing, st)) return kAccessDenied;
    return kOk;
  }

  // The attributes asked for at creation: read-only as the permissions, hidden and
  // system where the host keeps DOS attributes.
  static void GiveAttributes(const std::string& host, uint8_t attributes) {
    if (attributes & kReadOnly) {
      struct stat st {};
      if (::stat(host.c_str(), &st) == 0) ::chmod(host.c_str(), st.st_mode & ~0222);
    }
    if (attributes & (kHidden | kSystem)) StoreAttributes(host, static_cast<uint8_t>(attributes | kArchive));
  }

  static uint16_t OpenRegular(const std::string& host, int flags, mode_t mode, std::unique_ptr<DriveFile>& file) {
    // Non-blocking, so that a pipe put in place of the file cannot hang the open.
    // Only a regular file is kept, and on one the flag changes nothing, so it
    // stays set rather than cost two more calls per file.
    const int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0) return ErrorFromErrno(errno, kFileNotFound);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return kAccessDenied;
    }
    const bool readOnly = (flags & O_ACCMODE) == O_RDONLY;
    file = MakeHostFile(fd, readOnly ? static_cast<uint64_t>(st.st_size) : UINT64_MAX);
    return kOk;
  }

  // modified is the folder's time stamp from just before table was read.
  struct Cached {
    timespec modified;
    NameTable table;
  };

  std::string root_;
  std::string realRoot_;  // root_ with its links resolved, found when first wanted
  uint32_t linksLeftOut_ = 0;
  bool removable_;
  CheckMemo checked_;
  struct stat rootSeen_ {};  // the folder at the last check
  std::optional<VolumeFacts> volume_;
  dev_t volumeDevice_ = 0;
  // Keyed by host folder path.
  std::map<std::string, Cached> names_;
};
}  // namespace

// The folder is not checked here; if it is missing, the drive's operations report kNotReady until
// it appears.
std::unique_ptr<Drive> MakeDirectoryDrive(const std::string& hostDirectory, bool removable) {
  return std::make_unique<DirectoryDrive>(hostDirectory, removable);
}

// Goes the opposite way to Locate: from a host path below hostDirectory to the DOS path. Each
// folder is read afresh, without a drive's cache. An empty relative path or "." gives "\". On
// false, dosPath may hold the parts translated so far.
bool DosPathOfHostDirectory(const std::string& hostDirectory, const std::string& relative, std::string& dosPath) {
  dosPath.clear();
  std::string host = hostDirectory;
  std::size_t start = 0;
  while (start < relative.size()) {
    auto end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    std::vector<std::string> names;
    if (ReadHostNames(host, names) != kOk) return false;
    // The whole folder has to be read for one part, because a NameTable is built from the complete
    // list of names.
    const std::string dosName = NameTable(std::move(names)).DosName(part);
    host = HostJoin(host, part);
    struct stat st {};
    // Fails for a part without a DOS name, one that is gone and one that is no directory.
    if (dosName.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    dosPath += "\\" + dosName;
  }
  if (dosPath.empty()) dosPath.assign(1, '\\');
  return true;
}

}  // namespace dos
