// Host failures in DOS terms, and the short write of a full disk.
#include "platform/host_errors.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/dos.h"
#include "platform/host_file.h"
#include "platform/volume_info.h"

namespace {

using namespace dos;

TEST(HostErrors, ErrnoBecomesTheDosNumber) {
  const struct {
    int error;
    uint16_t dos;
  } cases[] = {
      {ENOENT, kPathNotFound}, {ENOTDIR, kPathNotFound}, {EACCES, kAccessDenied}, {EPERM, kAccessDenied},
      {EEXIST, kAccessDenied}, {ENOTEMPTY, kAccessDenied}, {EMFILE, kTooManyOpenFiles}, {EBADF, kInvalidHandle},
      {EXDEV, kNotSameDevice}, {EROFS, kWriteProtected},   {EIO, kNotReady},          {ENOMEDIUM, kNotReady},
      {ENXIO, kNotReady},      {ENOSPC, kWriteFault},      {ENOMEM, kInsufficientMemory},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorFromErrno(c.error, kPathNotFound), c.dos) << c.error;
  // ENOENT does not tell whether the file or its directory is missing, so the caller passes the
  // number to use for it.
  EXPECT_EQ(ErrorFromErrno(ENOENT, kFileNotFound), kFileNotFound);
}

TEST(HostErrors, FullDiskEndsAWriteShort) {
  // This device opens normally but refuses writes with ENOSPC, as a full disk would.
  const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  auto file = MakeHostFile(fd);
  // Starts at a wrong value to show that WriteAt sets the count. A full disk is reported as
  // success with fewer bytes, here 0 of 4.
  uint32_t n = 99;
  EXPECT_EQ(file->WriteAt(0, "data", 4, n), kOk);
  EXPECT_EQ(n, 0u);
}

TEST(HostErrors, DosTimesRoundTripAndFatSerials) {
  // Seconds are stored halved, so 29 stands for 58, and years count from 1980, so 43 is 2023.
  const uint16_t time = (23 << 11) | (59 << 5) | 29, date = (43 << 9) | (2 << 5) | 28;  // 2023-02-28
  uint16_t t = 0, d = 0;
  PackDosTime(UnpackDosTime(time, date), t, d);
  EXPECT_EQ(t, time);
  EXPECT_EQ(d, date);
  EXPECT_EQ(SerialFromFatUuid("ABCD-1234"), 0xABCD1234u);
  EXPECT_EQ(SerialFromFatUuid("abcd-12ef"), 0xABCD12EFu);
  EXPECT_EQ(SerialFromFatUuid("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"), 0u);  // not FAT
  // One character that is not a hex digit makes the whole serial 0.
  EXPECT_EQ(SerialFromFatUuid("ABCD-12G4"), 0u);
}

}  // namespace
