// Loading the configuration file into the running program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/app_state.h"
#include "app/config.h"
#include "platform/directory_drive.h"
#include "platform/dos.h"
#include "screens/config_record.h"
#include "tests/support/temp_dir.h"
#include "ui/keyboard.h"
#include "ui/toolkit_state.h"

namespace fs = std::filesystem;

namespace {

class ConfigLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    fs::create_directories(root_ / "c" / "swap");
    dos::MountDrive(2, dos::MakeDirectoryDrive((root_ / "c").string()));
    file_ = (root_ / "KARTO.CFG").string();
    karto::Settings().swapDirectory = "C:\\BEFORE\\";
    karto::Settings().ArchiveMode = karto::ArchiveAll;
    karto::Toolkit().soundOn = false;
  }
  void TearDown() override { dos::UnmountAllDrives(); }
  // Binary mode keeps the bytes unchanged, and the temporary stream closes at the end of the
  // statement, so the file is complete before it is loaded.
  void Write(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
  // Encodes the colour defaults after change has altered them. It takes a plain function pointer,
  // so the lambdas passed cannot capture.
  static std::string Stored(void (*change)(karto::ConfigRecord&)) {
    karto::ConfigRecord record = karto::DefaultConfig(true);
    change(record);
    return karto::EncodeConfig(record);
  }
  // palette is the expected default number: 1 selects the colour defaults, another value the
  // monochrome ones, which carry 4. Comparing encoded records covers the stored fields at once.
  void ExpectDefaults(uint8_t palette) {
    EXPECT_EQ(karto::EncodeConfig(karto::Settings().configRecord),
              karto::EncodeConfig(karto::DefaultConfig(palette == 1)));
    EXPECT_TRUE(karto::Toolkit().soundOn);
    EXPECT_EQ(karto::Settings().ArchiveMode, karto::ArchiveAsk);
    EXPECT_EQ(karto::Settings().swapDirectory, "C:\\BEFORE\\");
  }
  karto::testing::TempDir temp_{"config_load"};
  const fs::path root_ = temp_.path();
  std::string file_;
};

TEST_F(ConfigLoadTest, AValidRecordSetsTheRunTimeCopies) {
  Write(Stored([](karto::ConfigRecord& r) {
    r.sound = 0;
    r.swapPath = "C:\\SWAP\\";
    r.archiveMode = karto::ArchiveNone;
    r.paletteNumber = 2;
  }));
  EXPECT_TRUE(karto::LoadConfigFrom(file_, true));
  EXPECT_EQ(karto::App().configFileName, file_);
  EXPECT_FALSE(karto::Toolkit().soundOn);
  EXPECT_EQ(karto::Settings().swapDirectory, "C:\\SWAP\\");
  EXPECT_EQ(karto::Settings().ArchiveMode, karto::ArchiveNone);
  EXPECT_EQ(karto::Settings().configRecord.paletteNumber, 2);
}

TEST_F(ConfigLoadTest, AStoredSwapPathThatIsGoneIsNotTaken) {
  Write(Stored([](karto::ConfigRecord& r) { r.swapPath = "C:\\GONE\\"; }));
  EXPECT_TRUE(karto::LoadConfigFrom(file_, true));
  EXPECT_EQ(karto::Settings().swapDirectory, "C:\\BEFORE\\");
  // The record still holds the path as stored; only the run-time copy refuses it.
  EXPECT_EQ(karto::Settings().configRecord.swapPath, "C:\\GONE\\");
}

TEST_F(ConfigLoadTest, ALabelFormatOfZeroBecomesOne) {
  Write(Stored([](karto::ConfigRecord& r) { r.labelFormat = 0; }));
  EXPECT_TRUE(karto::LoadConfigFrom(file_, true));
  EXPECT_EQ(karto::Settings().configRecord.labelFormat, 1);
}

TEST_F(ConfigLoadTest, UnusableFilesGiveTheDefaults) {
  // Palette 3 differs from both defaults, so a value leaking out of a refused record would show.
  std::string version3 = Stored([](karto::ConfigRecord& r) { r.paletteNumber = 3; });
  version3[0] = 3;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"version 3", version3},
               {"short", version3.substr(0, 60)},
               {"empty", ""},
               {"text file", "[settings]\npalette=2\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.bytes);
    // The previous round switched sound on; without this line the check for the default would pass
    // on that leftover.
    karto::Toolkit().soundOn = false;
    EXPECT_FALSE(karto::LoadConfigFrom(file_, false));
    ExpectDefaults(4);
  }
  fs::remove(file_);
  EXPECT_FALSE(karto::LoadConfigFrom(file_, true));
  ExpectDefaults(1);
  EXPECT_FALSE(karto::LoadConfigFrom(root_.string(), true));  // a directory
  ExpectDefaults(1);
}

TEST_F(ConfigLoadTest, AForeignFileOfVersion4StaysUsable) {
  // Byte 0 is the version, so 4 lets the record through, while the length bytes of 255 are cut to
  // 11 and 67 and the palette and label format fall back to 4 and 1.
  Write(std::string(4096, '\xFF').replace(0, 1, 1, '\x04'));
  EXPECT_TRUE(karto::LoadConfigFrom(file_, true));
  EXPECT_EQ(karto::Settings().configRecord.FieldNames[0].size(), 11u);
  EXPECT_EQ(karto::Settings().configRecord.swapPath.size(), 67u);
  EXPECT_EQ(karto::Settings().configRecord.paletteNumber, 4);
  EXPECT_EQ(karto::Settings().configRecord.labelFormat, 1);
  EXPECT_EQ(karto::Settings().swapDirectory, "C:\\BEFORE\\");
}

TEST_F(ConfigLoadTest, SaveWritesOneRecordAndFailsQuietly) {
  // No file is there yet; the call still sets the defaults and the name that SaveConfig writes to.
  karto::LoadConfigFrom(file_, true);
  karto::Settings().configRecord.sound = 0;
  EXPECT_TRUE(karto::SaveConfig());
  EXPECT_EQ(fs::file_size(file_), 122u);
  EXPECT_TRUE(karto::LoadConfigFrom(file_, true));
  EXPECT_EQ(karto::Settings().configRecord.sound, 0);
  // The parent directories are missing, so the file cannot be created.
  karto::App().configFileName = (root_ / "no" / "such" / "KARTO.CFG").string();
  EXPECT_FALSE(karto::SaveConfig());
}

}  // namespace
