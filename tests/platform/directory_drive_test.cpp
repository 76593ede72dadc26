// Directory drives: host names as 8.3 names and aliases, attributes, time stamps
// and the host objects that are not shown.
#include "platform/directory_drive.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/cp437.h"
#include "platform/host_names.h"
#include "tests/support/temp_dir.h"

namespace {

using karto::testing::TempDir;
using namespace dos;
using namespace cp437_literals;

// Keys the entries by their DOS name, so callers can look them up with at() and read them in
// sorted order. emplace() returns false in second for a name already present, which makes two host
// files sharing one DOS name a failure. A failed listing is reported but still returns a map, on
// which at() throws.
std::map<std::string, DirEntry> Listing(Drive& drive, const std::string& directory) {
  std::vector<DirEntry> entries;
  EXPECT_EQ(drive.ListDirectory(directory, entries), kOk);
  std::map<std::string, DirEntry> byName;
  for (const auto& entry : entries) EXPECT_TRUE(byName.emplace(entry.name, entry).second) << entry.name;
  return byName;
}

// Makes one read of at most 256 bytes and cuts the buffer to the n bytes reported, so it suits
// only short test files. Any failure to open gives the same text "<not found>", whatever the error
// code was.
std::string ReadAll(Drive& drive, const std::string& path) {
  std::unique_ptr<DriveFile> file;
  if (drive.OpenFile(path, OpenMode::kRead, file) != kOk) return "<not found>";
  std::string out(256, '\0');
  uint32_t n = 0;
  file->ReadAt(0, out.data(), static_cast<uint32_t>(out.size()), n);
  out.resize(n);
  return out;
}

TEST(HostNames, ShortNamesAndStableAliases) {
  // The names are passed unsorted on purpose: the aliases must not depend on the order a host
  // folder returns them in. The literal for "über" is split in two because the letters b and e are
  // hex digits and would otherwise be read as part of the \xBC escape.
  const NameTable table({"readme.txt", "README.TXT", "Long File Name.txt", "longfilename.doc",
                         "a.b.c", "x y", ".profile", "\xC3\xBC" "ber.txt" /* über */, "\xE6\x97\xA5.txt",
                         "LONGNA~1.TXT", "tab\tname", "archive.tar.gz", "...", "ok_name"});
  // An alias is up to six characters of the base name, "~" and a number, then up to three of the
  // extension. Blanks and all dots but the last are dropped, so "archive.tar.gz" becomes
  // ARCHIVETAR, cut to ARCHIV~1.GZ. A character that cannot be kept becomes one "_", even the
  // three-byte one. Any such loss calls for an alias, even where the rest would fit: ".profile"
  // leaves seven letters and still gives PROFIL~1. The two LONGFI~1 names differ in their
  // extension, so both keep number 1.
  const struct {
    const char* host;
    std::string dos;
  } cases[] = {
      {"README.TXT", "README.TXT"},              // sorted first, keeps the plain name
      {"readme.txt", "README~1.TXT"},            // the second spelling needs an alias
      {"LONGNA~1.TXT", "LONGNA~1.TXT"},          // a real 8.3 name wins over aliases
      {"Long File Name.txt", "LONGFI~1.TXT"},
      {"a.b.c", "AB~1.C"},
      {"x y", "XY~1"},
      {".profile", "PROFIL~1"},
      {"\xC3\xBC" "ber.txt", std::string("ÜBER.TXT"_cp)},
      {"\xE6\x97\xA5.txt", "_~1.TXT"},
      {"longfilename.doc", "LONGFI~1.DOC"},
      {"tab\tname", "TAB_NA~1"},
      {"archive.tar.gz", "ARCHIV~1.GZ"},
      {"...", "_~1"},
      {"ok_name", "OK_NAME"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(table.DosName(c.host), c.dos) << c.host;
    // The way back must give the exact host spelling, since that is what the host needs to open
    // the file.
    EXPECT_EQ(table.HostName(c.dos), c.host) << c.dos;
  }
  // A DOS name that belongs to no host name is answered with an empty string.
  EXPECT_EQ(table.HostName("NOSUCH.TXT"), "");
  // The same names in another order give the same aliases.
  const NameTable again({"x y", "readme.txt", "README.TXT"});
  EXPECT_EQ(again.DosName("readme.txt"), "README~1.TXT");
  EXPECT_EQ(again.DosName("x y"), "XY~1");
}

TEST(DirectoryDrive, AliasesResolveBackAndListingsAreStable) {
  // Both long names shorten to AVERYL and DOC, so only the number tells them apart. ".document"
  // sorts before ".docx" and gets ~1; the different contents show below that each alias leads to
  // its own file.
  TempDir tree;
  tree.Write("A very long name.document", "long");
  tree.Write("A very long name.docx", "longer");
  tree.Write("Mixed.Txt", "mixed");
  tree.Write("sub dir/inner file.txt", "inner");
  tree.Write("ctl\x01name", "control");
  auto drive = MakeDirectoryDrive(tree.path());
  ASSERT_EQ(drive->Check(), kOk);

  const auto first = Listing(*drive, "\\");
  const auto second = Listing(*drive, "\\");
  // Five entries stand in the root: the inner file belongs to its folder, and a root has no dot
  // entries.
  ASSERT_EQ(first.size(), 5u);
  std::vector<std::string> names;
  for (const auto& [name, entry] : first) {
    names.push_back(name);
    EXPECT_TRUE(second.count(name)) << name;
  }
  // The names come out of a map, so they are in sorted order whatever order the drive listed them
  // in.
  EXPECT_EQ(names, (std::vector<std::string>{"AVERYL~1.DOC", "AVERYL~2.DOC", "CTL_NA~1", "MIXED.TXT", "SUBDIR~1"}));
  EXPECT_EQ(ReadAll(*drive, "\\AVERYL~1.DOC"), "long");
  EXPECT_EQ(ReadAll(*drive, "\\AVERYL~2.DOC"), "longer");
  EXPECT_EQ(ReadAll(*drive, "\\MIXED.TXT"), "mixed");
  EXPECT_EQ(ReadAll(*drive, "\\CTL_NA~1"), "control");
  // Each part of a path is resolved by itself: SUBDIR~1 to "sub dir", then INNERF~1.TXT within
  // that folder.
  EXPECT_EQ(ReadAll(*drive, "\\SUBDIR~1\\INNERF~1.TXT"), "inner");
  EXPECT_EQ(first.at("SUBDIR~1").attributes, kDirectory);

  // A drive made anew (the next run) hands out the same aliases.
  auto later = MakeDirectoryDrive(tree.path());
  // The new drive has listed nothing yet when it is asked for ~2, so an alias must be resolvable
  // without an earlier listing.
  EXPECT_EQ(ReadAll(*later, "\\AVERYL~2.DOC"), "longer");
}

TEST(DirectoryDrive, DotEntriesOnlyBelowTheRoot) {
  TempDir tree;
  tree.Write("sub/file", "x");
  auto drive = MakeDirectoryDrive(tree.path());
  const auto root = Listing(*drive, "\\");
  EXPECT_FALSE(root.count("."));
  EXPECT_FALSE(root.count(".."));
  const auto sub = Listing(*drive, "\\SUB");
  // The checks that follow use at(), which throws for a missing name; the assertion stops the test
  // with a clear message first.
  ASSERT_TRUE(sub.count(".") && sub.count(".."));
  EXPECT_EQ(sub.at(".").attributes, kDirectory);
  EXPECT_EQ(sub.at("..").attributes, kDirectory);
  // The three are ".", ".." and FILE.
  EXPECT_EQ(sub.size(), 3u);
  std::vector<DirEntry> entries;
  // A missing name and a file used as a directory give the same error, kPathNotFound. The first
  // path fails because the file lies in SUB, not in the root.
  EXPECT_EQ(drive->ListDirectory("\\FILE", entries), kPathNotFound);
  EXPECT_EQ(drive->ListDirectory("\\SUB\\FILE", entries), kPathNotFound);
  EXPECT_EQ(drive->ListDirectory("\\NONE", entries), kPathNotFound);
}

TEST(DirectoryDrive, AttributesFromModeNameAndExtendedAttribute) {
  TempDir tree;
  tree.Write(".hidden", "");
  tree.Write("locked.txt", "");
  tree.Write("plain.txt", "");
  tree.MakeDirectory("folder");
  tree.MakeDirectory(".git");
  ASSERT_EQ(chmod((tree / "locked.txt").c_str(), 0444), 0);
  auto drive = MakeDirectoryDrive(tree.path());
  auto entries = Listing(*drive, "\\");
  // Without a stored attribute, a leading dot means hidden, a mode without write permission means
  // read-only, and files carry the archive bit while directories do not.
  EXPECT_EQ(entries.at("HIDDEN~1").attributes, kHidden | kArchive);
  EXPECT_EQ(entries.at("LOCKED.TXT").attributes, kReadOnly | kArchive);
  EXPECT_EQ(entries.at("PLAIN.TXT").attributes, kArchive);
  EXPECT_EQ(entries.at("FOLDER").attributes, kDirectory);
  EXPECT_EQ(entries.at("GIT~1").attributes, kDirectory | kHidden);

  // The Samba/Wine convention decides hidden, system and archive.
  if (setxattr((tree / "plain.txt").c_str(), "user.DOSATTRIB", "0x26", 4, 0) != 0)
    GTEST_SKIP() << "no user extended attributes on " << tree.path();
  entries = Listing(*drive, "\\");
  // The stored text 0x26 is 0x20 + 0x04 + 0x02: archive, system and hidden.
  EXPECT_EQ(entries.at("PLAIN.TXT").attributes, kHidden | kSystem | kArchive);
  // Setting attributes replaces the whole set: hidden and archive, which were stored before, are
  // gone in the next listing. The map is a snapshot, so it has to be read anew after each change.
  ASSERT_EQ(drive->SetAttributes("\\PLAIN.TXT", kReadOnly | kSystem), kOk);
  entries = Listing(*drive, "\\");
  EXPECT_EQ(entries.at("PLAIN.TXT").attributes, kReadOnly | kSystem);
  // Samba's binary form: the text, a NUL, then more than a small buffer holds.
  std::string blob = std::string("0x06", 5) + std::string(120, '\x01');
  // The length 5 takes in the NUL after "0x06", and 120 more bytes make 125. The value ends at the
  // NUL; what follows must neither spoil the number nor make the read fail.
  ASSERT_EQ(setxattr((tree / "locked.txt").c_str(), "user.DOSATTRIB", blob.data(), blob.size(), 0), 0);
  entries = Listing(*drive, "\\");
  // 0x06 gives hidden and system. The archive bit is missing because a stored value replaces the
  // default, while read-only still comes from the mode 0444 set above.
  EXPECT_EQ(entries.at("LOCKED.TXT").attributes, kReadOnly | kHidden | kSystem);  // read-only from the mode
  ASSERT_EQ(drive->SetAttributes("\\HIDDEN~1", kArchive), kOk);  // un-hide a dot file
  entries = Listing(*drive, "\\");
  // The stored value wins over the leading dot, so a dot file can be made visible without being
  // renamed.
  EXPECT_EQ(entries.at("HIDDEN~1").attributes, kArchive);
}

// The host may refuse writing a file whose mode allows it (here it is immutable):
// the file is read-only to DOS, and neither opened for writing, replaced nor deleted.
TEST(DirectoryDrive, AFileTheHostWillNotLetBeWrittenIsReadOnly) {
  TempDir tree;
  tree.Write("fixed.txt", "fixed");
  // The descriptor is opened before the flag is set and kept to the end, because the flag is set
  // and cleared through it. Reading is enough for that.
  const int fd = ::open((tree / "fixed.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  int flags = 0;
  // The present flags are read first and only one bit is added, so other flags of the file
  // survive. Setting this one needs a privilege that ordinary users lack, and some file systems do
  // not know it; either way the test is skipped.
  bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (immutable) {
    flags |= FS_IMMUTABLE_FL;
    immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  // An immutable file cannot be deleted, so the flag has to be cleared before the temporary folder
  // is removed. Both ways out call this by hand. For the same reason the checks after the skip use
  // EXPECT: a failing ASSERT would return without the release.
  const auto release = [&] {
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
  };
  if (!immutable) {
    release();
    GTEST_SKIP() << "files cannot be made immutable on " << tree.path();
  }
  auto drive = MakeDirectoryDrive(tree.path());
  DirEntry entry;
  EXPECT_EQ(drive->Stat("\\FIXED.TXT", entry), kOk);
  // The mode bits still permit writing, so read-only can only come from asking the host whether
  // the file may be written.
  EXPECT_EQ(entry.attributes, kReadOnly | kArchive);
  std::unique_ptr<DriveFile> file;
  EXPECT_EQ(drive->OpenFile("\\FIXED.TXT", OpenMode::kWrite, file), kAccessDenied);
  EXPECT_EQ(drive->OpenFile("\\FIXED.TXT", OpenMode::kReadWrite, file), kAccessDenied);
  EXPECT_EQ(drive->CreateFile("\\FIXED.TXT", 0, file), kAccessDenied);
  EXPECT_EQ(drive->DeleteFile("\\FIXED.TXT"), kAccessDenied);
  EXPECT_EQ(ReadAll(*drive, "\\FIXED.TXT"), "fixed");
  release();
}

TEST(DirectoryDrive, OtherHostObjectsAreNotShown) {
  TempDir tree;
  tree.Write("real.txt", "x");
  ASSERT_EQ(symlink((tree / "missing").c_str(), (tree / "dangling").c_str()), 0);
  ASSERT_EQ(symlink((tree / "real.txt").c_str(), (tree / "link.txt").c_str()), 0);
  // A link to itself can never be resolved; the host reports an error that the listing has to take
  // as "not there".
  ASSERT_EQ(symlink((tree / "loop").c_str(), (tree / "loop").c_str()), 0);
  ASSERT_EQ(mkfifo((tree / "pipe").c_str(), 0644), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = tree / "sock";
  // The path must be shorter than the fixed array, which leaves room for the NUL that strcpy adds.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding is what creates the socket's entry in the folder. It remains there after the socket is
  // closed.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  auto drive = MakeDirectoryDrive(tree.path());
  const auto entries = Listing(*drive, "\\");
  close(sock);
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries.count("REAL.TXT"));
  // The size is that of the file linked to, one byte, not the length of the link's own text.
  EXPECT_EQ(entries.at("LINK.TXT").size, 1u);
  std::unique_ptr<DriveFile> file;
  // A plain open of a pipe for reading waits until someone writes to it, so a drive that tried it
  // would hang here instead of failing.
  EXPECT_EQ(drive->OpenFile("\\PIPE", OpenMode::kRead, file), kFileNotFound);  // never blocks
  EXPECT_EQ(drive->OpenFile("\\DANGLING", OpenMode::kRead, file), kFileNotFound);
  EXPECT_EQ(drive->CreateFile("\\PIPE", 0, file), kAccessDenied);  // the pipe is there
}

TEST(DirectoryDrive, LinksBackUpTheTreeAreNotShownOtherLinkedDirectoriesAre) {
  TempDir tree;
  tree.Write("a/b/file.txt", "x");
  tree.Write("c/other.txt", "y");
  struct Link {
    const char* target;
    const char* at;
  };
  // Relative targets count from the folder that holds the link: from a/b, ".." is a, "../.." is
  // the drive's root and "." is a/b itself. All three lead back onto the path already walked, and
  // a recursive search would go round in them forever. "../../c" and "again" lead elsewhere.
  for (const Link& link : {Link{"..", "a/b/up"}, Link{"../..", "a/b/top"}, Link{".", "a/b/here"},
                           Link{"../../c", "a/b/side"}, Link{"a", "again"}})
    ASSERT_EQ(symlink(link.target, (tree / link.at).c_str()), 0) << link.at;

  auto drive = MakeDirectoryDrive(tree.path());
  const auto deep = Listing(*drive, "\\A\\B");
  for (const char* loop : {"UP", "TOP", "HERE"}) EXPECT_FALSE(deep.count(loop)) << loop;
  ASSERT_TRUE(deep.count("SIDE")) << "a linked directory off the path stays";
  EXPECT_EQ(deep.at("SIDE").attributes, kDirectory);
  EXPECT_TRUE(deep.count("FILE.TXT"));
  EXPECT_TRUE(Listing(*drive, "\\").count("AGAIN")) << "a second way into a sibling is no loop";
  // Reached through the link AGAIN, TOP still resolves to the drive's root, so it stays hidden on
  // this way in as well.
  EXPECT_FALSE(Listing(*drive, "\\AGAIN\\B").count("TOP"));
}

// As a file server keeps to its share: a link whose target lies outside the
// drive's folder is not shown, not entered and not written through; links that
// stay inside work, also when the folder itself is reached through a link.
TEST(DirectoryDrive, LinksOutOfTheFolderAreNeitherEnteredNorWrittenThrough) {
  TempDir tree;
  tree.Write("outside/secret.txt", "secret");
  tree.Write("d/sub/inner.txt", "inner");
  struct Link {
    std::string target;
    const char* at;
  };
  // The drive's folder is d, or "folder", which is a link to it. OUT, SECRET.TXT and ROOT lead out
  // of d; IN, INFILE.TXT and ABS stay inside.
  for (const Link& link : {Link{"../outside", "d/OUT"}, Link{"../outside/secret.txt", "d/SECRET.TXT"},
                           Link{"/", "d/ROOT"}, Link{"sub", "d/IN"}, Link{"sub/inner.txt", "d/INFILE.TXT"},
                           Link{tree / "d/sub", "d/ABS"}, Link{"d", "folder"}})
    ASSERT_EQ(symlink(link.target.c_str(), (tree / link.at).c_str()), 0) << link.at;

  // In the second round the absolute target of ABS begins with .../d while the drive was given
  // .../folder. Comparing the texts would take it for an outside place, so the drive's own folder
  // must be resolved too.
  for (const char* place : {"d", "folder"}) {
    SCOPED_TRACE(place);
    auto drive = MakeDirectoryDrive(tree / place);
    const auto entries = Listing(*drive, "\\");
    for (const char* out : {"OUT", "SECRET.TXT", "ROOT"}) EXPECT_FALSE(entries.count(out)) << out;
    for (const char* in : {"IN", "INFILE.TXT", "ABS", "SUB"}) EXPECT_TRUE(entries.count(in)) << in;
    EXPECT_EQ(Listing(*drive, "\\IN").count("INNER.TXT"), 1u);

    DirEntry entry;
    std::vector<DirEntry> listed;
    std::unique_ptr<DriveFile> file;
    EXPECT_EQ(drive->Stat("\\OUT", entry), kFileNotFound);
    EXPECT_EQ(drive->ListDirectory("\\OUT", listed), kPathNotFound);
    EXPECT_EQ(drive->OpenFile("\\SECRET.TXT", OpenMode::kRead, file), kFileNotFound);
    EXPECT_EQ(drive->OpenFile("\\SECRET.TXT", OpenMode::kReadWrite, file), kFileNotFound);
    EXPECT_EQ(drive->CreateFile("\\OUT\\NEW.TXT", 0, file), kPathNotFound);
    // The name is taken in the host folder although the listing hides it, so creating it is
    // refused. Creating inside OUT fails earlier, at the path.
    EXPECT_EQ(drive->CreateFile("\\SECRET.TXT", 0, file), kAccessDenied);
    EXPECT_EQ(drive->MakeDirectory("\\ROOT\\TMP"), kPathNotFound);
    EXPECT_FALSE(tree.Exists("outside/NEW.TXT"));
    EXPECT_EQ(tree.Read("outside/secret.txt"), "secret");

    ASSERT_EQ(drive->CreateFile("\\IN\\NEW.TXT", 0, file), kOk);
    // Closes the new file before the host folder is looked at. It is then removed so that the
    // second round starts from the same tree.
    file.reset();
    EXPECT_TRUE(tree.Exists("d/sub/NEW.TXT"));
    std::filesystem::remove(tree / "d/sub/NEW.TXT");
    ASSERT_EQ(drive->OpenFile("\\INFILE.TXT", OpenMode::kRead, file), kOk);
  }
}

TEST(DirectoryDrive, TimesAndSizesAreClamped) {
  TempDir tree;
  tree.Write("old", "");
  tree.Write("future", "");
  tree.Write("normal", "");
  tree.Write("huge", "");
  const struct utimbuf old{86400, 86400};                     // 1970-01-02
  const struct utimbuf future{8000000000, 8000000000};        // year 2223
  ASSERT_EQ(utime((tree / "old").c_str(), &old), 0);
  ASSERT_EQ(utime((tree / "future").c_str(), &future), 0);
  std::tm noon{};
  // tm counts years from 1900 and months from 0, so this is 31 December 1999, 12:34:56 local time;
  // tm_isdst = -1 leaves summer time to mktime.
  noon.tm_year = 99, noon.tm_mon = 11, noon.tm_mday = 31, noon.tm_hour = 12, noon.tm_min = 34, noon.tm_sec = 56;
  noon.tm_isdst = -1;
  const time_t when = mktime(&noon);
  const struct utimbuf normal{when, when};
  ASSERT_EQ(utime((tree / "normal").c_str(), &normal), 0);
  ASSERT_EQ(truncate((tree / "huge").c_str(), 3'000'000'000LL), 0);  // sparse

  auto drive = MakeDirectoryDrive(tree.path());
  const auto entries = Listing(*drive, "\\");
  // A DOS date holds the year since 1980 in the top seven bits, then month and day. 1970 lies
  // before the range and becomes its first day, 1 January 1980, at midnight; 2223 lies after it
  // and becomes 31 December 2107, year 127.
  EXPECT_EQ(entries.at("OLD").date, (0 << 9) | (1 << 5) | 1);
  EXPECT_EQ(entries.at("OLD").time, 0);
  EXPECT_EQ(entries.at("FUTURE").date, (127 << 9) | (12 << 5) | 31);
  EXPECT_EQ(entries.at("NORMAL").date, (19 << 9) | (12 << 5) | 31);
  // The seconds are stored in steps of two, so 56 becomes 28.
  EXPECT_EQ(entries.at("NORMAL").time, (12 << 11) | (34 << 5) | 28);
  // 3,000,000,000 would fit 32 unsigned bits, but sizes are held to the largest signed value,
  // 2,147,483,647, so that code with signed lengths does not see a negative one.
  EXPECT_EQ(entries.at("HUGE").size, 0x7FFFFFFFu);
}

// A whole file has no name in the folder until it is closed; then it replaces the
// file of its name (found in any case) and gets its attributes. Discarded, it
// leaves the folder as it was.
TEST(DirectoryDrive, WholeFileTakesItsNameWhenClosed) {
  TempDir tree;
  tree.Write("existing.txt", "old");
  auto drive = MakeDirectoryDrive(tree.path());
  // Looks at the host folder directly, past the drive, so a leftover temporary file would show up
  // under any name. The iterator promises no order, hence the sort.
  const auto hostNames = [&] {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(tree.path()))
      names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  for (const char* name : {"\\EXISTING.TXT", "\\NEW.DAT"}) {
    std::unique_ptr<DriveFile> file;
    ASSERT_EQ(drive->CreateWholeFile(name, kReadOnly, 0, file), kOk) << name;
    uint32_t written = 0;
    ASSERT_EQ(file->WriteAt(0, "fresh", 5, written), kOk);
    // Each name is discarded once as a replacement and once as a new file; neither may leave a
    // trace in the folder.
    EXPECT_TRUE(file->Discard());
    EXPECT_EQ(hostNames(), std::vector<std::string>{"existing.txt"}) << name;
  }
  EXPECT_EQ(tree.Read("existing.txt"), "old");
  for (const char* name : {"\\EXISTING.TXT", "\\NEW.DAT"}) {
    std::unique_ptr<DriveFile> file;
    ASSERT_EQ(drive->CreateWholeFile(name, kReadOnly, 0, file), kOk) << name;
    uint32_t written = 0;
    ASSERT_EQ(file->WriteAt(0, "fresh", 5, written), kOk);
    EXPECT_EQ(ReadAll(*drive, name), std::string(name) == "\\EXISTING.TXT" ? "old" : "<not found>")
        << "only the closed file takes the name";
    // The file takes its name here, so a failure to put it in place can only be reported by this
    // result.
    ASSERT_EQ(file->Close(), kOk);
  }
  // Capitals sort before small letters in byte order. The replaced file keeps its host spelling,
  // and the new one gets the DOS spelling.
  EXPECT_EQ(hostNames(), (std::vector<std::string>{"NEW.DAT", "existing.txt"}));
  EXPECT_EQ(ReadAll(*drive, "\\EXISTING.TXT"), "fresh");
  EXPECT_EQ(ReadAll(*drive, "\\NEW.DAT"), "fresh");
  EXPECT_EQ(Listing(*drive, "\\").at("NEW.DAT").attributes & kReadOnly, kReadOnly);
  // Not on the diskette of another serial number.
  std::unique_ptr<DriveFile> file;
  uint32_t serial = 0;
  ASSERT_EQ(drive->GetSerialNumber(serial), kOk);
  // A serial number other than the drive's own is refused at creation, before anything is written;
  // the count below still finds just the two files.
  EXPECT_EQ(drive->CreateWholeFile("\\OTHER.DAT", 0, serial + 1, file), kDisketteChanged);
  EXPECT_EQ(hostNames().size(), 2u);
}

TEST(DirectoryDrive, CreatedNamesAndCaseInsensitiveTargets) {
  TempDir tree;
  tree.Write("existing.txt", "old");
  auto drive = MakeDirectoryDrive(tree.path());
  std::unique_ptr<DriveFile> file;
  // Creating a name that exists in another case truncates that file.
  ASSERT_EQ(drive->CreateFile("\\EXISTING.TXT", 0, file), kOk);
  file.reset();
  // The host file is emptied under its old spelling. On a host that tells case apart, a second
  // file EXISTING.TXT beside it would give two files for one DOS name.
  EXPECT_EQ(tree.Read("existing.txt"), "");
  EXPECT_FALSE(tree.Exists("EXISTING.TXT"));
  ASSERT_EQ(drive->CreateFile("\\NEW.DAT", 0, file), kOk);
  file.reset();
  ASSERT_EQ(drive->MakeDirectory("\\NEWDIR"), kOk);
  // Renaming may also move a file into another directory.
  ASSERT_EQ(drive->Rename("\\NEW.DAT", "\\NEWDIR\\MOVED.DAT"), kOk);
  EXPECT_TRUE(tree.Exists("NEWDIR/MOVED.DAT"));
  // Names DOS cannot have never reach the host.
  EXPECT_EQ(drive->CreateFile("\\BAD/NAME", 0, file), kPathNotFound);
  // Passed on to the host, ".." in the root would mean the folder above the drive, just as the "/"
  // in BAD/NAME would act as a separator.
  EXPECT_EQ(drive->MakeDirectory("\\.."), kPathNotFound);
  EXPECT_EQ(drive->DeleteVolumeLabel(), kAccessDenied);
  EXPECT_EQ(drive->CreateVolumeLabel("LABEL"), kAccessDenied);
  uint64_t capacity = 0, free = 0;
  ASSERT_EQ(drive->SpaceInfo(capacity, free), kOk);
  EXPECT_GT(capacity, 0u);
  EXPECT_LE(free, capacity);
}

// The search for the label alone skips the other entries' lookups; it must find
// what the full listing holds as labels and fail where that fails.
TEST(DirectoryDrive, LabelListingAgreesWithTheFullListing) {
  TempDir tree;
  tree.Write("sub/file.txt", "x");
  tree.Write("locked/file.txt", "x");
  auto drive = MakeDirectoryDrive(tree.path());
  // Picks the names of the entries with the label bit, keeping their order, so both listings can
  // be compared directly.
  const auto labels = [](const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    for (const DirEntry& entry : entries)
      if (entry.attributes & kVolumeLabel) names.push_back(entry.name);
    return names;
  };
  ::chmod((tree.path() + "/locked").c_str(), 0);  // unreadable, unless the tests run as root
  for (const char* directory : {"\\", "\\SUB", "\\MISSING", "\\SUB\\FILE.TXT", "\\LOCKED"}) {
    SCOPED_TRACE(directory);
    std::vector<DirEntry> full, labelOnly;
    const uint16_t fullResult = drive->ListDirectory(directory, full);
    // The result is compared with that of the full listing, not with a fixed code, because root
    // can read the locked folder and others cannot.
    EXPECT_EQ(drive->ListVolumeLabel(directory, labelOnly), fullResult);
    EXPECT_EQ(labels(labelOnly), labels(full));
    // Equal counts mean that the short listing holds nothing but labels.
    EXPECT_EQ(labelOnly.size(), labels(labelOnly).size());
  }
  ::chmod((tree.path() + "/locked").c_str(), 0755);
}

TEST(DirectoryDrive, MissingRootIsNotReady) {
  std::string gone;
  {
    TempDir tree;
    // The temporary folder is removed at the end of this block, so the path names a place that did
    // exist and is now gone.
    gone = tree.path();
  }
  auto drive = MakeDirectoryDrive(gone);
  std::vector<DirEntry> entries;
  // Making the drive succeeds even without its folder; the loss shows when the drive is used. It
  // is kNotReady, as with an empty diskette drive, while a directory missing below an existing
  // root is kPathNotFound.
  EXPECT_EQ(drive->Check(), kNotReady);
  EXPECT_EQ(drive->ListDirectory("\\", entries), kNotReady);
  uint64_t capacity = 0, free = 0;
  EXPECT_EQ(drive->SpaceInfo(capacity, free), kNotReady);
}

TEST(DirectoryDrive, HostDirectoriesToDosPaths) {
  TempDir tree;
  tree.MakeDirectory("Projects/long directory name");
  std::string dosPath;
  ASSERT_TRUE(DosPathOfHostDirectory(tree.path(), "Projects/long directory name", dosPath));
  // Each part is converted by itself: "Projects" fits in eight letters and is only upper-cased,
  // the long name gets an alias. An empty host path means the root.
  EXPECT_EQ(dosPath, "\\PROJECTS\\LONGDI~1");
  ASSERT_TRUE(DosPathOfHostDirectory(tree.path(), "", dosPath));
  EXPECT_EQ(dosPath, "\\");
  EXPECT_FALSE(DosPathOfHostDirectory(tree.path(), "Projects/none", dosPath));
}

}  // namespace
