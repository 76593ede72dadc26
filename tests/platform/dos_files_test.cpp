// The DOS handle, name and directory calls on a directory drive over a real
// temporary tree.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/directory_drive.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "tests/support/temp_drive.h"

namespace {

using karto::testing::TempDir;
using karto::testing::TempDrive;
using namespace dos;

// Runs each test against a fresh host folder that is mounted as drive A: and made the current
// drive, so names without a drive letter land in it. Tests act through the DOS calls and check the
// result on the host side through tree, or the other way round. Mounted drives, the current drive
// and the fault injector are state outside the fixture object, which is why TearDown resets the
// injector and the mounts.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tree.path().empty());
    ASSERT_EQ(SetCurrentDrive(0), kOk);
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT skips its own reset, and an injector left in place
    // would make the calls of the next test fail.
    SetFaultInjector(nullptr);
    UnmountAllDrives();
  }

  // Writes a whole file through the handle calls.
  void Put(const std::string& name, const std::string& content) {
    // A failed ASSERT in here leaves only this helper, not the test that called it, so the caller
    // runs on with a missing or partial file.
    Handle h = kNoHandle;
    ASSERT_EQ(Create(name, 0, h), kOk) << name;
    uint32_t n = 0;
    ASSERT_EQ(Write(h, content.data(), static_cast<uint32_t>(content.size()), n), kOk);
    ASSERT_EQ(n, content.size());
    ASSERT_EQ(Close(h), kOk);
  }
  std::string Get(const std::string& name) {
    Handle h = kNoHandle;
    // The marker text keeps a failed open apart from an empty file, which comes back as "".
    if (Open(name, OpenMode::kRead, h) != kOk) return "<open failed>";
    // One Read of at most 4096 bytes is made, so longer content would come back cut; the final
    // resize drops the unused zero bytes.
    std::string out(4096, '\0');
    uint32_t n = 0;
    Read(h, out.data(), static_cast<uint32_t>(out.size()), n);
    Close(h);
    out.resize(n);
    return out;
  }

  TempDrive tree{"karto-plat", 0};
};

TEST_F(DosFiles, CreateWriteSeekReadAndTruncate) {
  Handle h = kNoHandle;
  ASSERT_EQ(Create("A:\\DATA.BIN", 0, h), kOk);
  // DOS reserves handles 0 to 4 for the standard devices, so the first one for a file is 5 or
  // above.
  EXPECT_GE(h, 5);
  uint32_t n = 0;
  ASSERT_EQ(Write(h, "0123456789", 10, n), kOk);
  EXPECT_EQ(n, 10u);
  uint32_t position = 0;
  // Position 4 plus 3 bytes read gives "456" and leaves the position at 7. The next seek counts
  // from the end: 10 - 2 = 8.
  ASSERT_EQ(Seek(h, 4, SeekOrigin::kBegin, position), kOk);
  EXPECT_EQ(position, 4u);
  char buffer[16] = {};
  ASSERT_EQ(Read(h, buffer, 3, n), kOk);
  EXPECT_EQ(std::string(buffer, n), "456");
  ASSERT_EQ(Seek(h, -2, SeekOrigin::kEnd, position), kOk);
  EXPECT_EQ(position, 8u);
  // A short count at the end of the file is not an error.
  ASSERT_EQ(Read(h, buffer, 16, n), kOk);
  EXPECT_EQ(std::string(buffer, n), "89");
  ASSERT_EQ(Seek(h, 6, SeekOrigin::kBegin, position), kOk);
  // In DOS a write of zero bytes sets the file size to the current position. Here that is 6, so
  // "0123456789" becomes "012345".
  ASSERT_EQ(Write(h, "", 0, n), kOk);  // cuts the file here
  // The target would be 0 - 1, before the start of the file, which is an error and not a clamp to
  // 0. The seek to the end that follows confirms the new size of 6.
  EXPECT_EQ(Seek(h, -1, SeekOrigin::kBegin, position), kSeekError);
  ASSERT_EQ(Seek(h, 0, SeekOrigin::kEnd, position), kOk);
  EXPECT_EQ(position, 6u);
  ASSERT_EQ(Close(h), kOk);
  EXPECT_EQ(Close(h), kInvalidHandle);
  // The file carries the name as typed.
  EXPECT_EQ(tree.Read("DATA.BIN"), "012345");
}

TEST_F(DosFiles, OpenModesAndErrors) {
  tree.Write("notes.txt", "hello");
  tree.MakeDirectory("sub");
  Handle h = kNoHandle;
  EXPECT_EQ(Open("MISSING.TXT", OpenMode::kRead, h), kFileNotFound);
  // A failed Open leaves no usable handle behind.
  EXPECT_EQ(h, kNoHandle);
  EXPECT_EQ(Open("NODIR\\NOTES.TXT", OpenMode::kRead, h), kPathNotFound);
  // A file standing where a directory is needed counts as a bad path, not as a missing file.
  EXPECT_EQ(Open("NOTES.TXT\\X", OpenMode::kRead, h), kPathNotFound);
  // SUB exists but is a directory, so the answer is access denied and not "not found".
  EXPECT_EQ(Open("SUB", OpenMode::kRead, h), kAccessDenied);
  EXPECT_EQ(Open("Q:\\NOTES.TXT", OpenMode::kRead, h), kPathNotFound);
  EXPECT_EQ(Open("B:\\NOTES.TXT", OpenMode::kRead, h), kPathNotFound);  // not mapped
  EXPECT_EQ(Open("*.TXT", OpenMode::kRead, h), kPathNotFound);

  ASSERT_EQ(Open("notes.TXT", OpenMode::kRead, h), kOk);  // any case
  uint32_t n = 0;
  EXPECT_EQ(Write(h, "x", 1, n), kAccessDenied);
  EXPECT_EQ(n, 0u);
  ASSERT_EQ(Close(h), kOk);
  ASSERT_EQ(Open("NOTES.TXT", OpenMode::kWrite, h), kOk);
  char c = 0;
  EXPECT_EQ(Read(h, &c, 1, n), kAccessDenied);
  // Opening for writing neither truncates nor moves to the end: one byte goes over position 0 and
  // "hello" becomes "Jello".
  ASSERT_EQ(Write(h, "J", 1, n), kOk);
  ASSERT_EQ(Close(h), kOk);
  EXPECT_EQ(tree.Read("notes.txt"), "Jello");

  uint32_t position = 0;
  // Three kinds of number without an open file: 99 was not handed out here, -1 is negative, and 3
  // lies in the range below the file handles.
  EXPECT_EQ(Read(99, &c, 1, n), kInvalidHandle);
  EXPECT_EQ(Seek(-1, 0, SeekOrigin::kBegin, position), kInvalidHandle);
  EXPECT_EQ(Close(3), kInvalidHandle);
}

// A file opened to be read knows its size from the open, where a read may stop;
// bytes another program adds behind that end are read all the same.
TEST_F(DosFiles, AReadGoesPastTheSizeAtTheOpenWhenTheFileGrew) {
  tree.Write("grows.txt", "first");
  Handle h = kNoHandle;
  ASSERT_EQ(Open("GROWS.TXT", OpenMode::kRead, h), kOk);
  {
    // The inner block closes the stream, which flushes it, so the 14 added bytes are in the file
    // before Read runs. The handle was opened at size 5 and must now deliver 5 + 14 = 19 bytes.
    std::ofstream more(tree / "grows.txt", std::ios::app);
    more << " and then more";
  }
  std::string out(100, '\0');
  uint32_t n = 0;
  ASSERT_EQ(Read(h, out.data(), static_cast<uint32_t>(out.size()), n), kOk);
  EXPECT_EQ(out.substr(0, n), "first and then more");
  // The end of the file shows as kOk with a count of 0, not as an error code.
  ASSERT_EQ(Read(h, out.data(), static_cast<uint32_t>(out.size()), n), kOk);
  EXPECT_EQ(n, 0u);
  ASSERT_EQ(Close(h), kOk);
}

TEST_F(DosFiles, HandlesRunOutWithTooManyOpenFiles) {
  tree.Write("F", "");
  std::vector<Handle> open;
  Handle h = kNoHandle;
  // The size limit only keeps the loop from running on if handles never end; error would then
  // still be kOk and the check below fails.
  uint16_t error = kOk;
  while ((error = Open("F", OpenMode::kRead, h)) == kOk && open.size() < 1000) open.push_back(h);
  EXPECT_EQ(error, kTooManyOpenFiles);
  // DOS gives a program 20 handles by default, five of them standard devices, which leaves 15 for
  // files. The table here must offer more than that.
  EXPECT_GT(open.size(), 15u);
  for (Handle each : open) EXPECT_EQ(Close(each), kOk);
  // Closing has to give the slots back, otherwise this open would fail as the last one in the loop
  // did.
  EXPECT_EQ(Open("F", OpenMode::kRead, h), kOk);
  Close(h);
}

TEST_F(DosFiles, DuplicateSharesThePositionAndOutlivesTheOriginal) {
  Handle h = kNoHandle, copy = kNoHandle;
  ASSERT_EQ(Create("DUP.DAT", 0, h), kOk);
  ASSERT_EQ(Duplicate(h, copy), kOk);
  EXPECT_NE(copy, h);
  uint32_t n = 0, position = 0;
  ASSERT_EQ(Write(h, "abc", 3, n), kOk);
  // A seek by 0 from the current position only reports it. The copy sees the 3 bytes written
  // through h, so both handles share one position.
  ASSERT_EQ(Seek(copy, 0, SeekOrigin::kCurrent, position), kOk);
  EXPECT_EQ(position, 3u);
  ASSERT_EQ(Close(copy), kOk);  // commits, the file stays open
  // The write continues at position 3 although the copy is closed, which gives "abcde". The file
  // itself goes away only with its last handle.
  ASSERT_EQ(Write(h, "de", 2, n), kOk);
  ASSERT_EQ(Close(h), kOk);
  EXPECT_EQ(tree.Read("DUP.DAT"), "abcde");
  EXPECT_EQ(Duplicate(h, copy), kInvalidHandle);
}

TEST_F(DosFiles, FileTimeSetThroughTheHandleSurvivesLaterWrites) {
  Handle h = kNoHandle;
  ASSERT_EQ(Create("STAMP.TXT", 0, h), kOk);
  // DOS packs a time as hour, minute and seconds divided by two, so 15 in the low five bits means
  // 30 seconds.
  const uint16_t time = (10 << 11) | (30 << 5) | 15;  // 10:30:30
  // The year is counted from 1980, so 14 means 1994; month and day are stored as they are.
  const uint16_t date = (14 << 9) | (6 << 5) | 21;    // 1994-06-21
  // The time is set before the write on purpose. A host write moves the modification time to now,
  // so the chosen stamp must hold both on the open handle and after closing and reopening.
  ASSERT_EQ(SetFileTime(h, time, date), kOk);
  uint32_t n = 0;
  ASSERT_EQ(Write(h, "later", 5, n), kOk);
  uint16_t t = 0, d = 0;
  ASSERT_EQ(GetFileTime(h, t, d), kOk);
  EXPECT_EQ(t, time);
  EXPECT_EQ(d, date);
  ASSERT_EQ(Close(h), kOk);
  ASSERT_EQ(Open("STAMP.TXT", OpenMode::kRead, h), kOk);
  ASSERT_EQ(GetFileTime(h, t, d), kOk);
  EXPECT_EQ(t, time);
  EXPECT_EQ(d, date);
  Close(h);
}

TEST_F(DosFiles, DeleteRenameAndAttributes) {
  Put("ONE.TXT", "1");
  tree.MakeDirectory("DIR");
  ASSERT_EQ(Rename("ONE.TXT", "DIR\\TWO.TXT"), kOk);  // a move within the drive
  EXPECT_EQ(tree.Read("DIR/TWO.TXT"), "1");
  EXPECT_FALSE(tree.Exists("ONE.TXT"));
  Put("THREE.TXT", "3");
  EXPECT_EQ(Rename("THREE.TXT", "DIR\\TWO.TXT"), kAccessDenied);  // never replaces
  EXPECT_EQ(tree.Read("DIR/TWO.TXT"), "1");
  EXPECT_EQ(Rename("NONE.TXT", "X.TXT"), kFileNotFound);
  EXPECT_EQ(Rename("THREE.TXT", "NODIR\\X.TXT"), kPathNotFound);
  // Moving a directory below itself would cut it off from the root.
  EXPECT_EQ(Rename("DIR", "DIR\\INSIDE"), kAccessDenied);  // not into itself
  EXPECT_EQ(Rename("DIR", "B:\\DIR"), kPathNotFound);      // B: is not mapped

  uint8_t attributes = 0;
  ASSERT_EQ(GetAttributes("THREE.TXT", attributes), kOk);
  EXPECT_EQ(attributes, kArchive);
  ASSERT_EQ(GetAttributes("DIR", attributes), kOk);
  EXPECT_EQ(attributes, kDirectory);
  // The call replaces the whole set of bits, so kArchive has to be passed again to stay set.
  ASSERT_EQ(SetAttributes("THREE.TXT", kReadOnly | kArchive), kOk);
  ASSERT_EQ(GetAttributes("THREE.TXT", attributes), kOk);
  EXPECT_EQ(attributes, kReadOnly | kArchive);
  Handle h = kNoHandle;
  // DOS keeps read-only files from being written or deleted, also for root.
  EXPECT_EQ(Open("THREE.TXT", OpenMode::kReadWrite, h), kAccessDenied);
  // Create would empty an existing file, so a read-only one must be refused just as an open for
  // writing is.
  EXPECT_EQ(Create("THREE.TXT", 0, h), kAccessDenied);
  EXPECT_EQ(Delete("THREE.TXT"), kAccessDenied);
  // The directory bit says what an entry is; it cannot be given to a file.
  EXPECT_EQ(SetAttributes("THREE.TXT", kDirectory), kAccessDenied);
  // Read-only has to be cleared first, then the same Delete that was refused above succeeds.
  ASSERT_EQ(SetAttributes("THREE.TXT", kArchive), kOk);
  EXPECT_EQ(Delete("THREE.TXT"), kOk);
  EXPECT_FALSE(tree.Exists("THREE.TXT"));
  EXPECT_EQ(Delete("THREE.TXT"), kFileNotFound);
  // Delete is for files; a directory goes through RemoveDirectory.
  EXPECT_EQ(Delete("DIR"), kAccessDenied);
  EXPECT_EQ(GetAttributes("NOPE\\X", attributes), kPathNotFound);
}

// Exists answers as GetAttributes does, without the attributes: the same code
// for every kind of name, a link out of the folder being no name at all.
TEST_F(DosFiles, ExistsAnswersAsGetAttributes) {
  tree.Write("file.txt", "x");
  tree.Write("sub/inner.txt", "y");
  const TempDir outside;
  outside.Write("secret.txt", "secret");
  // The target lies in a second temporary folder outside the drive, so OUT.TXT has to look missing
  // although the host could follow the link.
  ASSERT_EQ(::symlink((outside / "secret.txt").c_str(), (tree / "out.txt").c_str()), 0);
  // This target is relative and stays inside the drive, so the link answers like an ordinary file.
  ASSERT_EQ(::symlink("sub/inner.txt", (tree / "in.txt").c_str()), 0);
  ASSERT_EQ(::symlink("nothing", (tree / "dangling.txt").c_str()), 0);
  struct Case {
    const char* name;
    uint16_t expected;
  };
  // The root "A:\\" gives kFileNotFound because it has no directory entry of its own. A missing
  // last part is kFileNotFound too, while a bad part before it, or an unmapped drive, is
  // kPathNotFound.
  for (const Case& c : {Case{"FILE.TXT", kOk}, Case{"a:\\sub\\INNER.TXT", kOk}, Case{"SUB", kOk}, Case{"IN.TXT", kOk},
                        Case{"MISSING.TXT", kFileNotFound}, Case{"NODIR\\FILE.TXT", kPathNotFound},
                        Case{"FILE.TXT\\X", kPathNotFound}, Case{"A:\\", kFileNotFound},
                        Case{"OUT.TXT", kFileNotFound}, Case{"DANGLING.TXT", kFileNotFound},
                        Case{"B:\\FILE.TXT", kPathNotFound}}) {
    SCOPED_TRACE(c.name);
    uint8_t attributes = 0;
    EXPECT_EQ(Exists(c.name), c.expected);
    EXPECT_EQ(GetAttributes(c.name, attributes), c.expected);
  }
}

TEST_F(DosFiles, MakeAndRemoveDirectories) {
  ASSERT_EQ(MakeDirectory("KAT"), kOk);
  EXPECT_TRUE(std::filesystem::is_directory(tree / "KAT"));
  // Names match in any case, so "kat" already exists.
  EXPECT_EQ(MakeDirectory("kat"), kAccessDenied);
  EXPECT_EQ(MakeDirectory("NONE\\SUB"), kPathNotFound);
  ASSERT_EQ(MakeDirectory("KAT\\ALT"), kOk);
  EXPECT_EQ(RemoveDirectory("KAT"), kAccessDenied);  // not empty
  ASSERT_EQ(ChangeDirectory("KAT\\ALT"), kOk);
  EXPECT_EQ(RemoveDirectory("\\KAT\\ALT"), kRemoveCurrentDirectory);
  // KAT is also not empty, yet the answer is kRemoveCurrentDirectory: the check for the current
  // directory, which covers its parents, wins over the one for content.
  EXPECT_EQ(RemoveDirectory("\\KAT"), kRemoveCurrentDirectory);
  ASSERT_EQ(ChangeDirectory("\\"), kOk);
  EXPECT_EQ(RemoveDirectory("KAT\\ALT"), kOk);
  EXPECT_EQ(RemoveDirectory("KAT\\ALT"), kPathNotFound);
  Put("FILE", "");
  EXPECT_EQ(RemoveDirectory("FILE"), kPathNotFound);

  // A directory path, with its drive, must fit the 67 characters a file record keeps.
  std::string deep;
  for (int i = 0; i < 7; ++i) deep += "\\DIRNAME" + std::to_string(i);  // 7 x 9 = 63
  std::string full;
  ASSERT_EQ(MakeDirectory(deep.substr(0, 9)), kOk);
  // MakeDirectory creates one level at a time and needs the parent, so the prefixes grow by 9
  // characters, the length of one "\\DIRNAMEn" part.
  for (std::size_t end = 18; end <= deep.size(); end += 9) ASSERT_EQ(MakeDirectory(deep.substr(0, end)), kOk) << end;
  EXPECT_EQ(ChangeDirectory(deep), kOk);
  // Drive and colon take 2 characters, deep takes 63 and "\\XY" 3, which makes 68 and is one too
  // many. With "\\X" the sum is 67 and just fits.
  EXPECT_EQ(MakeDirectory(deep + "\\XY"), kPathNotFound) << "C: and 66 characters";
  EXPECT_EQ(MakeDirectory(deep + "\\X"), kOk) << "C: and 65 characters";
  EXPECT_EQ(ChangeDirectory(deep + "\\X"), kOk);
  ASSERT_EQ(GetCurrentDirectory(0, full), kOk);
  // The current directory is reported without drive and leading backslash, hence substr(1).
  EXPECT_EQ(full, deep.substr(1) + "\\X");
  ChangeDirectory("..");
  // Made on the host side, since MakeDirectory would refuse the length: 2 + 63 + 4 = 69.
  // ChangeDirectory must refuse it as well and keep the old directory.
  tree.MakeDirectory("DIRNAME0/DIRNAME1/DIRNAME2/DIRNAME3/DIRNAME4/DIRNAME5/DIRNAME6/TOO");
  EXPECT_EQ(ChangeDirectory("TOO"), kPathNotFound);
  ASSERT_EQ(GetCurrentDirectory(0, full), kOk);
  EXPECT_EQ(full, deep.substr(1));
  ChangeDirectory("\\");
}

TEST_F(DosFiles, CurrentDirectoryPerDriveAndFullPath) {
  TempDrive second("karto-plat", 1);
  tree.MakeDirectory("KAT/ALT");
  second.MakeDirectory("work");

  ASSERT_EQ(ChangeDirectory("kat\\alt"), kOk);
  std::string path;
  // Here 0 means the current drive and 1 means A:, whereas SetCurrentDrive and GetCurrentDrive
  // count A: as 0.
  ASSERT_EQ(GetCurrentDirectory(0, path), kOk);
  EXPECT_EQ(path, "KAT\\ALT");
  ASSERT_EQ(GetCurrentDirectory(1, path), kOk);
  EXPECT_EQ(path, "KAT\\ALT");
  // A name with a drive changes that drive's directory and makes it current.
  ASSERT_EQ(ChangeDirectory("B:\\WORK"), kOk);
  EXPECT_EQ(GetCurrentDrive(), 1);
  ASSERT_EQ(GetCurrentDirectory(2, path), kOk);
  EXPECT_EQ(path, "WORK");
  ASSERT_EQ(GetCurrentDirectory(1, path), kOk);
  EXPECT_EQ(path, "KAT\\ALT");
  EXPECT_EQ(GetCurrentDirectory(5, path), kInvalidDrive);
  EXPECT_EQ(ChangeDirectory("B:\\NOPE"), kPathNotFound);
  EXPECT_EQ(ChangeDirectory("E:\\"), kInvalidDrive);
  EXPECT_EQ(SetCurrentDrive(4), kInvalidDrive);
  // The failed calls before this must leave B: as the current drive.
  EXPECT_EQ(GetCurrentDrive(), 1);
  second.Write("work/f.txt", "");
  EXPECT_EQ(Rename("B:\\WORK\\F.TXT", "A:\\F.TXT"), kNotSameDevice);

  // The table is resolved with B:\\WORK current and A: standing in \\KAT\\ALT. So "A:..\\y" goes
  // up one level from ALT to A:\\KAT\\Y, and ".." from WORK reaches the root, while "\\.." would
  // climb above it and fails.
  const struct {
    const char* in;
    const char* out;  // nullptr: fails with `error`
    uint16_t error;
  } cases[] = {
      {"x.txt", "B:\\WORK\\X.TXT", kOk},
      {"A:x.txt", "A:\\KAT\\ALT\\X.TXT", kOk},
      {"A:..\\y", "A:\\KAT\\Y", kOk},
      {"a:/kat/./alt/../f.c", "A:\\KAT\\F.C", kOk},
      {"\\", "B:\\", kOk},
      {"A:", "A:\\KAT\\ALT", kOk},
      {"..", "B:\\", kOk},
      {"longfilename.text", "B:\\WORK\\LONGFILE.TEX", kOk},
      {"*.*", "B:\\WORK\\*.*", kOk},
      {"\\..", nullptr, kPathNotFound},
      {"a\\\\b", nullptr, kPathNotFound},
      {"a+b", nullptr, kPathNotFound},
      {"a.b.c", nullptr, kPathNotFound},
      {"*\\x", nullptr, kPathNotFound},
      {"K:\\", nullptr, kInvalidDrive},
      {"E:\\", nullptr, kInvalidDrive},
  };
  for (const auto& c : cases) {
    std::string full;
    const uint16_t error = FullPath(c.in, full);
    if (c.out) {
      EXPECT_EQ(error, kOk) << c.in;
      EXPECT_EQ(full, c.out) << c.in;
    } else {
      EXPECT_EQ(error, c.error) << c.in;
    }
  }
}

TEST_F(DosFiles, RemountResetsTheDirectoryAndOpenFilesStayUsable) {
  tree.MakeDirectory("SUB");
  tree.Write("KEEP.TXT", "kept");
  ASSERT_EQ(ChangeDirectory("SUB"), kOk);
  Handle h = kNoHandle;
  ASSERT_EQ(Open("\\KEEP.TXT", OpenMode::kRead, h), kOk);
  // Mounting again on a number in use replaces the drive and puts its current directory back to
  // the root, reported as an empty string.
  MountDrive(0, MakeDirectoryDrive(tree.path()));
  std::string path;
  ASSERT_EQ(GetCurrentDirectory(1, path), kOk);
  EXPECT_EQ(path, "");
  UnmountAllDrives();
  EXPECT_FALSE(IsDriveMapped(0));
  char buffer[8];
  uint32_t n = 0;
  // The open file does not depend on the drive table, so its handle still reads after all drives
  // are gone.
  ASSERT_EQ(Read(h, buffer, sizeof buffer, n), kOk);
  EXPECT_EQ(std::string(buffer, n), "kept");
  EXPECT_EQ(Close(h), kOk);
}

// The injector answers for every handle call; tests use it for a full disk or a
// pulled diskette.
uint16_t FailWrites(Operation operation, Handle) { return operation == Operation::kWrite ? kWriteProtected : kOk; }
// Create is covered as well as Open, because a Create that got through would empty the existing
// file.
uint16_t FailOpens(Operation operation, Handle) {
  return operation == Operation::kOpen || operation == Operation::kCreate ? kNotReady : kOk;
}

TEST_F(DosFiles, FaultInjectorFailsCallsWithoutTouchingTheFile) {
  Put("DATA.TXT", "original");
  Handle h = kNoHandle;
  ASSERT_EQ(Open("DATA.TXT", OpenMode::kReadWrite, h), kOk);
  SetFaultInjector(FailWrites);
  // Starting at 99 shows that a failed Write sets the count to 0 itself.
  uint32_t n = 99;
  EXPECT_EQ(Write(h, "changed", 7, n), kWriteProtected);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(Write(h, "", 0, n), kWriteProtected);  // no truncation either
  char buffer[16];
  // Reading from the start gives all 8 bytes, so the failed writes moved neither the position nor
  // the end of the file.
  ASSERT_EQ(Read(h, buffer, 8, n), kOk);
  EXPECT_EQ(std::string(buffer, n), "original");
  Close(h);
  EXPECT_EQ(tree.Read("DATA.TXT"), "original");

  SetFaultInjector(FailOpens);
  EXPECT_EQ(Open("DATA.TXT", OpenMode::kRead, h), kNotReady);
  EXPECT_EQ(Create("DATA.TXT", 0, h), kNotReady);
  EXPECT_EQ(Create("NEW.TXT", 0, h), kNotReady);
  EXPECT_EQ(tree.Read("DATA.TXT"), "original");
  EXPECT_FALSE(tree.Exists("NEW.TXT"));
  // Get opens the file, so the injector has to be off before it is called.
  SetFaultInjector(nullptr);
  EXPECT_EQ(Get("DATA.TXT"), "original");
}

}  // namespace
