// A catalogue on drive C: (the catalogue tests' fixture) and diskette images made
// by mkfs.fat and mtools, mounted as drive A:, for read-ins driven by keys.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "catalogue/catalogue_state.h"
#include "platform/image_drive.h"
#include "readin/directory_tree.h"
#include "readin/drives.h"
#include "readin/read_in_state.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"
#include "screens/rebuild_commands.h"
#include "tests/catalogue/catalogue_fixture.h"
#include "tests/readin/scratch_dir.h"

namespace karto::testing {

inline constexpr uint8_t kDriveA = 0;
inline constexpr screen::BiosKey kF2Key = screen::MakeKey(60, 0);
inline screen::BiosKey Letter(char c) { return screen::MakeKey(0, static_cast<uint8_t>(c)); }

// What another tool reads from an image.
inline std::string ToolOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}
inline long Field(const std::string& text, const std::string& label) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(label + R"(:?\s*(\d+))"))) return -1;
  return std::stol(m[1]);
}

class ReadInTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    CreateCatalogue("KAT");
    Settings() = SettingsState{};
    Settings().ArchiveMode = ArchiveAll;
    ReadIn() = ReadInState{};
  }
  void TearDown() override {
    dos::MountDrive(kDriveA, nullptr);
    CatalogueTest::TearDown();
  }

  std::string Image() const { return Host("DISK.IMG"); }
  // A fresh image; label empty for none.
  void Format(int kilobytes, const std::string& label, const std::string& options = "") {
    std::filesystem::remove(Image());
    const std::string name = label.empty() ? "" : " -n '" + label + "'";
    Shell("mkfs.fat -C -i 1234ABCD" + name + " " + options + " '" + Image() + "' " +
          std::to_string(kilobytes));
  }
  void Shell(const std::string& command) const {
    const std::string line =
        "cd '" + dir_ + "' && export MTOOLS_SKIP_CHECK=1 && { " + command + "; } >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
  }
  // A host file dated 1994-03-15 12:30:42 copied onto the image (with its time).
  void Put(const std::string& dosPath, const std::string& content) {
    const std::string host = Host("src.tmp");
    std::ofstream(host, std::ios::binary | std::ios::trunc) << content;
    Shell("touch -t 199403151230.42 src.tmp && mcopy -o -m -i '" + Image() + "' src.tmp '::" + dosPath + "'");
  }
  void MakeDir(const std::string& dosPath) { Shell("mmd -i '" + Image() + "' '::" + dosPath + "'"); }
  void Attrib(const std::string& flags, const std::string& dosPath) {
    Shell("mattrib -i '" + Image() + "' " + flags + " '::" + dosPath + "'");
  }
  void MountImage() {
    dos::MountDrive(kDriveA, dos::MakeImageDrive(Image()));
    ScanDrives();
  }

  // Every file record in record order (the order of writing).
  std::vector<FileRecord> FileRecords() {
    std::vector<FileRecord> records;
    for (int32_t n = 1; n <= Catalogue().FileTable->sections[0].slotsUsed; ++n) {
      FileRecord record;
      if (ReadFileRecord(n, record) && record.status == 0) records.push_back(record);
    }
    return records;
  }
  std::vector<DiskRecord> DiskRecords() {
    std::vector<DiskRecord> records;
    for (int32_t n = 1; n <= Catalogue().DiskTable->sections[0].slotsUsed; ++n) {
      DiskRecord record;
      if (ReadDiskRecord(n, record) && record.status == 0) records.push_back(record);
    }
    return records;
  }
  // The catalogue's files pass the engine's full structure check.
  void ExpectSoundCatalogue() {
    ExpectIndexesMatchData();
    CatalogueTest::ExpectSoundCatalogue("KAT");
  }
  // "Katalog wiederaufbauen" of C:\KAT (closed), answered as the user answers it;
  // then the catalogue is opened again.
  void RebuildAndOpenKat() {
    screen_->Type("C:\\KAT");
    screen_->Keys({screen::kBiosEnter, screen::kBiosEnter, screen::kBiosEnter});
    RebuildCatalogue();
    Catalogue().diskDataName = "C:\\KAT.DSD";
    Catalogue().fileDataName = "C:\\KAT.DFD";
    OpenCatalogue(false, false);
    ASSERT_TRUE(Catalogue().catalogueOpen) << screen_->History();
  }
};

}  // namespace karto::testing
