// The configuration record as stored, and where the configuration file is looked for.
#include "app/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace cp437_literals;

namespace {

struct Field {
  const char* name;
  std::size_t offset;
  uint8_t expected;  // byte of the default record on a colour screen
};

TEST(ConfigRecordLayout, DefaultsLieAtTheirOffsets) {
  const std::string bytes = karto::EncodeConfig(karto::DefaultConfig(true));
  ASSERT_EQ(bytes.size(), 122u);
  // A caption takes 12 bytes, a length byte and up to 11 characters, so the four start at 1, 13,
  // 25 and 37. The swap path has its length at 51 and 67 characters from 52 to 118, which puts
  // archiveMode at 119.
  const Field fields[] = {
      {"version", 0, 4},
      {"length of Firma", 1, 5},
      {"length of Produkt", 13, 7},
      {"length of Diskette", 25, 8},
      {"length of Box", 37, 3},
      {"paletteNumber", 49, 1},
      {"sound", 50, 1},
      {"length of swapPath", 51, 3},
      {"archiveMode", 119, 2},
      {"labelFormat", 120, 1},
      {"printQuality", 121, 1},
  };
  for (const Field& f : fields)
    EXPECT_EQ(static_cast<uint8_t>(bytes[f.offset]), f.expected) << f.name;
  EXPECT_EQ(bytes.substr(2, 5), "Firma");
  EXPECT_EQ(bytes.substr(38, 3), "Box");
  EXPECT_EQ(bytes.substr(52, 3), "C:\\");
  EXPECT_EQ(static_cast<uint8_t>(karto::EncodeConfig(karto::DefaultConfig(false))[49]), 4);
}

TEST(ConfigRecordLayout, RoundTripsEveryField) {
  karto::ConfigRecord record;
  // The last caption fills its field: 11 characters, one byte each in code page 437, where UTF-8
  // would take 13.
  record.FieldNames = {"Hersteller", "Programm", "Nummer", std::string("Größe 11 ch"_cp)};
  record.paletteNumber = 3;
  record.sound = 0;
  // The longest path the field can hold.
  record.swapPath = std::string(67, 'S');
  record.archiveMode = karto::ArchiveNone;
  record.labelFormat = 8;
  record.printQuality = 2;
  const auto decoded = karto::DecodeConfig(karto::EncodeConfig(record));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->FieldNames, record.FieldNames);
  EXPECT_EQ(decoded->paletteNumber, 3);
  EXPECT_EQ(decoded->sound, 0);
  EXPECT_EQ(decoded->swapPath, record.swapPath);
  EXPECT_EQ(decoded->archiveMode, karto::ArchiveNone);
  EXPECT_EQ(decoded->labelFormat, 8);
  EXPECT_EQ(decoded->printQuality, 2);
}

TEST(ConfigRecordLayout, RefusesOtherVersionsAndShortRecords) {
  std::string bytes = karto::EncodeConfig(karto::DefaultConfig(true));
  // One byte less than the 122 of a whole record.
  EXPECT_FALSE(karto::DecodeConfig(bytes.substr(0, 121)));
  EXPECT_FALSE(karto::DecodeConfig(""));
  // Only the version byte changes, so the refusal rests on it alone.
  bytes[0] = 3;
  EXPECT_FALSE(karto::DecodeConfig(bytes));
  bytes[0] = 4;
  // Bytes after the 122nd are ignored.
  EXPECT_TRUE(karto::DecodeConfig(bytes + "anything behind the record"));
}

TEST(ConfigRecordLayout, DamagedValuesStayInsideTheirFields) {
  std::string bytes = karto::EncodeConfig(karto::DefaultConfig(true));
  // A length of 200 is cut to 11, so the first caption becomes "Firma" and the six bytes behind
  // it, while the second is still read from its own offset.
  bytes[1] = static_cast<char>(200);   // a caption reaching into its neighbours
  bytes[51] = static_cast<char>(255);  // a swap path reaching past the record
  // Numbers out of range are replaced, not refused: palette 9 becomes 4 although the record was
  // built for colour, archive mode 7 becomes ArchiveAsk, label format 0 becomes 1 and print
  // quality 5 becomes 1.
  bytes[49] = 9;
  bytes[119] = 7;
  bytes[120] = 0;
  bytes[121] = 5;
  const auto decoded = karto::DecodeConfig(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->FieldNames[0].size(), 11u);
  EXPECT_EQ(decoded->FieldNames[1], "Produkt");
  EXPECT_EQ(decoded->swapPath.size(), 67u);
  EXPECT_EQ(decoded->paletteNumber, 4);
  EXPECT_EQ(decoded->archiveMode, karto::ArchiveAsk);
  EXPECT_EQ(decoded->labelFormat, 1);
  EXPECT_EQ(decoded->printQuality, 1);
}

class ConfigFileNameTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    fs::create_directories(root_ / "prog");
    fs::create_directories(root_ / "cwd");
  }
  // The content does not matter; the choice goes by whether the file is there.
  void Touch(const fs::path& path) { std::ofstream(path) << "x"; }
  std::string Choose() {
    return karto::ChooseConfigFileName(root_ / "prog", root_ / "cwd", "KARTO");
  }
  karto::testing::TempDir temp_{"config_name"};
  const fs::path root_ = temp_.path();
};

// The files are added one by one: with neither, the name in the program directory is returned
// although nothing exists there; then the file in the current directory wins, until one in the
// program directory takes precedence.
TEST_F(ConfigFileNameTest, PrefersTheProgramDirectoryThenTheCurrentOne) {
  EXPECT_EQ(Choose(), (root_ / "prog" / "KARTO.CFG").string());
  Touch(root_ / "cwd" / "KARTO.CFG");
  EXPECT_EQ(Choose(), (root_ / "cwd" / "KARTO.CFG").string());
  Touch(root_ / "prog" / "KARTO.CFG");
  EXPECT_EQ(Choose(), (root_ / "prog" / "KARTO.CFG").string());
}

}  // namespace
