// Reading, sorting and marking the panel, on a directory drive and on an image.
#include <sys/stat.h>

#include <fstream>

#include "filemgr/panel.h"
#include "platform/image_drive.h"
#include "tests/filemgr/file_manager_fixture.h"

namespace karto::testing {
namespace {

using ::testing::ElementsAre;

class PanelTest : public FileManagerTest {};

TEST_F(PanelTest, RootHasNoParentAndSubdirectoriesListItFirst) {
  drive_.Write("B.TXT", "bb");
  drive_.Write("A.DOC", "a");
  drive_.Write("SUB/INNER.TXT", "inner");
  drive_.MakeDirectory("SUB/DEEP");

  PanelList root = ReadCurrent();
  EXPECT_THAT(Names(root), ElementsAre("SUB\\", "A.DOC", "B.TXT"));
  EXPECT_EQ(root.directories, 1);
  EXPECT_EQ(root.files, 2);
  EXPECT_EQ(root.bytes, 3);

  ASSERT_EQ(dos::ChangeDirectory("SUB"), dos::kOk);
  PanelList sub = ReadCurrent();
  EXPECT_THAT(Names(sub), ElementsAre("..\\", "DEEP\\", "INNER.TXT"));
  EXPECT_EQ(sub.directories, 2);  // ".." counts
  EXPECT_EQ(sub.entries[0].size, 0);
  EXPECT_EQ(sub.entries[0].timeStamp, 98u);
  EXPECT_EQ(sub.entries[1].size, 1);
  EXPECT_EQ(sub.entries[1].timeStamp, 99u);
}

TEST_F(PanelTest, MaskLimitsFilesButNeverDirectories) {
  drive_.Write("NOTE.TXT", "n");
  drive_.Write("PROG.EXE", "p");
  drive_.MakeDirectory("DATA.BIN");
  const PanelList panel = ReadCurrent("*.TXT");
  EXPECT_THAT(Names(panel), ElementsAre("DATA.BIN\\", "NOTE.TXT"));
  EXPECT_EQ(panel.files, 1);
}

// 300 files pass every 8-bit counter: all are marked and counted, except the
// read-only one.
TEST_F(PanelTest, MarkAllCountsEveryMarkableFile) {
  for (int i = 0; i < 300; ++i) drive_.Write("F" + std::to_string(i) + ".DAT", "xy");
  drive_.Write("LOCKED.DAT", "locked");
  ::chmod(Host("LOCKED.DAT").c_str(), 0444);

  PanelList panel = ReadCurrent("*.*", true);
  EXPECT_EQ(panel.files, 301);
  EXPECT_EQ(panel.marked, 300);
  EXPECT_EQ(panel.markedBytes, 600);
  const std::size_t locked = panel.FindName("LOCKED.DAT");
  ASSERT_LT(locked, panel.entries.size());
  EXPECT_FALSE(panel.entries[locked].marked);
  EXPECT_FALSE(panel.ToggleMark(locked));

  for (std::size_t i = 0; i < panel.entries.size(); ++i) panel.Unmark(i);
  EXPECT_EQ(panel.marked, 0);
  EXPECT_EQ(panel.markedBytes, 0);
}

TEST_F(PanelTest, ToggleMarkKeepsCountersInStep) {
  drive_.Write("ONE.TXT", "12345");
  drive_.MakeDirectory("DIR");
  PanelList panel = ReadCurrent();
  ASSERT_THAT(Names(panel), ElementsAre("DIR\\", "ONE.TXT"));
  EXPECT_FALSE(panel.ToggleMark(0));  // a directory is never marked
  EXPECT_TRUE(panel.ToggleMark(1));
  EXPECT_EQ(panel.marked, 1);
  EXPECT_EQ(panel.markedBytes, 5);
  EXPECT_TRUE(panel.ToggleMark(1));
  EXPECT_EQ(panel.marked, 0);
  EXPECT_EQ(panel.markedBytes, 0);
}

// An image made by the mtools: a hidden subdirectory is listed, and a file whose
// directory entry is dated 0 (written without a clock) is a file.
TEST_F(PanelTest, ImageEntriesAreTakenByTheirAttributes) {
  const std::string image = Host("disk.img");
  drive_.Write("src/ZERO.TXT", "zero date");
  drive_.Write("src/PLAIN.TXT", "plain");
  Run("mkfs.fat -C -F 12 " + Quoted(image) + " 1440 >/dev/null");
  Run("MTOOLS_SKIP_CHECK=1 mcopy -i " + Quoted(image) + " " + Quoted(Host("src/ZERO.TXT")) + " " +
      Quoted(Host("src/PLAIN.TXT")) + " ::/");
  Run("MTOOLS_SKIP_CHECK=1 mmd -i " + Quoted(image) + " ::/HIDDEN");
  Run("MTOOLS_SKIP_CHECK=1 mattrib -i " + Quoted(image) + " +h ::/HIDDEN");
  // The root directory of the standard 1.44 MB layout starts at sector 19; the
  // time and date of ZERO.TXT's entry are cleared.
  {
    std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
    for (int slot = 0; slot < 16; ++slot) {
      char record[32];
      file.seekg(19 * 512 + slot * 32);
      file.read(record, 32);
      if (std::string(record, 11) != "ZERO    TXT") continue;
      const char zero[4] = {};
      file.seekp(19 * 512 + slot * 32 + 22);
      file.write(zero, 4);
    }
  }
  dos::MountDrive(0, dos::MakeImageDrive(image));
  ASSERT_EQ(dos::ChangeDirectory("A:\\"), dos::kOk);

  const PanelList panel = ReadCurrent();
  ASSERT_THAT(Names(panel), ElementsAre("HIDDEN\\", "PLAIN.TXT", "ZERO.TXT"));
  const PanelEntry& zero = panel.entries[2];
  EXPECT_EQ(zero.timeStamp, 0u);
  EXPECT_FALSE(zero.IsDirectory());
  EXPECT_TRUE(zero.Markable());
  EXPECT_EQ(panel.files, 2);
  EXPECT_EQ(panel.bytes, 14);
}

PanelEntry File(std::string name, int32_t size, uint32_t stamp) {
  PanelEntry entry;
  entry.name = std::move(name);
  entry.attribute = dos::kArchive;
  entry.size = size;
  entry.timeStamp = stamp;
  return entry;
}
PanelEntry Directory(std::string name) {
  PanelEntry entry;
  entry.name = std::move(name) + "\\";
  entry.attribute = dos::kDirectory;
  entry.size = 1;
  entry.timeStamp = 99;
  return entry;
}

struct SortCase {
  PanelSort sort;
  std::vector<std::string> expected;
};

class PanelSortTest : public ::testing::TestWithParam<SortCase> {};

// Equal keys keep their reading order, as the one-by-one exchange of neighbours
// kept it: B.TXT and A.TXT have the same size and date, C and A.TXT the same
// extension-less order.
TEST_P(PanelSortTest, DirectoriesFirstThenFilesByTheCriterion) {
  PanelList panel;
  panel.entries = {File("B.TXT", 10, 0x20000000), Directory("ZED"), File("C", 30, 0x10000000),
                   File("A.TXT", 10, 0x20000000), Directory("ALPHA"), File("D.BAK", 5, 0x30000000)};
  SortPanel(panel, GetParam().sort);
  std::vector<std::string> names;
  for (const PanelEntry& entry : panel.entries) names.push_back(entry.name);
  EXPECT_EQ(names, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Criteria, PanelSortTest,
    ::testing::Values(
        SortCase{PanelSort::kName, {"ALPHA\\", "ZED\\", "A.TXT", "B.TXT", "C", "D.BAK"}},
        SortCase{PanelSort::kExtension, {"ALPHA\\", "ZED\\", "C", "D.BAK", "B.TXT", "A.TXT"}},
        SortCase{PanelSort::kSize, {"ALPHA\\", "ZED\\", "D.BAK", "B.TXT", "A.TXT", "C"}},
        SortCase{PanelSort::kDate, {"ALPHA\\", "ZED\\", "C", "B.TXT", "A.TXT", "D.BAK"}}));

}  // namespace
}  // namespace karto::testing
