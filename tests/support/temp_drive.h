// A temporary host directory mounted as a DOS drive letter for one test, and a
// fixture built on it. The drive is unmounted before the directory is removed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/directory_drive.h"
#include "platform/drive.h"
#include "tests/support/temp_dir.h"

namespace karto::testing {

inline constexpr uint8_t kDriveC = 2;

class TempDrive : public TempDir {
 public:
  TempDrive(const std::string& prefix, uint8_t drive) : TempDir(prefix), drive_(drive) {
    if (!path().empty()) dos::MountDrive(drive_, dos::MakeDirectoryDrive(path()));
  }
  ~TempDrive() { dos::MountDrive(drive_, nullptr); }

 private:
  uint8_t drive_;
};

// Drive C: is a fresh temporary directory; Host* reach its files from the host side.
class TempDriveTest : public ::testing::Test {
 protected:
  // SetUp of a derived fixture starts with ASSERT_FALSE(dir_.empty()).
  explicit TempDriveTest(const std::string& prefix) : drive_(prefix, kDriveC) {}

  std::string Host(const std::string& name) const { return drive_ / name; }
  bool HostExists(const std::string& name) const { return drive_.Exists(name); }
  std::vector<uint8_t> HostBytes(const std::string& name) const { return drive_.Bytes(name); }
  void WriteHostBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    drive_.WriteBytes(name, bytes);
  }

  TempDrive drive_;
  const std::string& dir_ = drive_.path();
};

}  // namespace karto::testing
