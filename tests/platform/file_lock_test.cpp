// dos::LockFile on both kinds of drive: a lock taken by another program meets a
// second one on the same file and on no other file, on a directory drive and on a
// file inside a diskette image alike; a drive mapped through the drive map passes
// it on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/directory_drive.h"
#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/image_drive.h"
#include "platform/mapped_drive.h"
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"

namespace {

using karto::testing::OtherProcess;

// Opens a file read-write and locks it; kOk or the first failure. The handle stays open.
uint16_t OpenAndLock(const std::string& path, bool exclusive, dos::Handle& handle) {
  const auto mode = exclusive ? dos::OpenMode::kReadWrite : dos::OpenMode::kRead;
  if (const uint16_t error = dos::Open(path, mode, handle)) return error;
  return dos::LockFile(handle, exclusive);
}

class FileLock : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(temp_.path().empty()); }
  void TearDown() override { dos::UnmountAllDrives(); }

  // A diskette image holding A.DAT and B.DAT, and a folder holding the same.
  std::string MakeImage() {
    const std::string image = temp_ / "disk.img";
    const std::string command = "mkfs.fat -C " + image + " 1440 >/dev/null && echo a > " + (temp_ / "A.DAT") +
                                " && echo b > " + (temp_ / "B.DAT") + " && MTOOLS_SKIP_CHECK=1 mcopy -i " + image +
                                " " + (temp_ / "A.DAT") + " " + (temp_ / "B.DAT") + " ::/";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return image;
  }

  karto::testing::TempDir temp_{"karto-lock"};
};

TEST_F(FileLock, AnotherProgramsLockMeetsOnlyTheSameFile) {
  const std::string image = MakeImage();
  using Mount = std::function<std::unique_ptr<dos::Drive>()>;
  struct Case {
    const char* what;
    Mount mount;
  };
  const Case cases[] = {
      {"directory drive", [&] { return dos::MakeDirectoryDrive(temp_.path()); }},
      {"image drive", [&] { return dos::MakeImageDrive(image); }},
      {"mapped image", [&] { return dos::MakeMappedDrive(image, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool exclusive : {true, false}) {
      SCOPED_TRACE(exclusive ? "writer holds" : "reader holds");
      // The other program mounts the drive itself, as another KARTO would.
      OtherProcess other([&] {
        dos::MountDrive(0, c.mount());
        dos::Handle handle = dos::kNoHandle;
        return OpenAndLock("A:\\A.DAT", exclusive, handle) == dos::kOk;
      });
      ASSERT_TRUE(other.held());
      dos::MountDrive(0, c.mount());
      dos::Handle same = dos::kNoHandle, otherFile = dos::kNoHandle, reader = dos::kNoHandle;
      EXPECT_EQ(OpenAndLock("A:\\A.DAT", true, same), dos::kSharingViolation);
      EXPECT_EQ(OpenAndLock("A:\\A.DAT", false, reader), exclusive ? dos::kSharingViolation : dos::kOk);
      EXPECT_EQ(OpenAndLock("A:\\B.DAT", true, otherFile), dos::kOk);
      for (const dos::Handle h : {same, otherFile, reader})
        if (h != dos::kNoHandle) dos::Close(h);
      other.LetGo();
      EXPECT_EQ(OpenAndLock("A:\\A.DAT", true, same), dos::kOk) << "free once the other program ended";
      dos::Close(same);
    }
  }
}

TEST_F(FileLock, AFileOpenedForReadingTakesNoWritersLock) {
  MakeImage();
  dos::MountDrive(0, dos::MakeDirectoryDrive(temp_.path()));
  dos::Handle handle = dos::kNoHandle;
  ASSERT_EQ(dos::Open("A:\\A.DAT", dos::OpenMode::kRead, handle), dos::kOk);
  EXPECT_EQ(dos::LockFile(handle, true), dos::kAccessDenied);
  EXPECT_EQ(dos::LockFile(handle, false), dos::kOk);
  dos::Close(handle);
  EXPECT_EQ(dos::LockFile(handle, false), dos::kInvalidHandle);
}

}  // namespace
