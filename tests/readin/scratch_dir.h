// A temporary directory where the real archivers run on dated files, and small
// helpers for what they leave there.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace karto::testing {

class ScratchDir : public TempDir {
 public:
  ScratchDir() : TempDir("karto-readin") {}

  // Writes a file, making its directories, and dates it (touch -t form, local time).
  void Write(const std::string& name, const std::string& content,
             const std::string& stamp = "199403151230.42") const {
    TempDir::Write(name, content);
    Run("touch -t " + stamp + " '" + (*this / name) + "'");
  }
  // Runs a shell command in the directory; fails the test when it fails.
  void Run(const std::string& command) const {
    const std::string line = "cd '" + path() + "' && { " + command + "; } >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
  }
};

// DOS time in the low word, date in the high word, of a local date and time.
inline uint32_t DosStamp(int year, int month, int day, int hour, int minute, int second) {
  const uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  const uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5) | (second / 2));
  return time | (date << 16);
}

}  // namespace karto::testing
