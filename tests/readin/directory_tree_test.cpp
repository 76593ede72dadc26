// The drive table, the drive menu and the walk of a drive's directory tree.
#include "platform/cp437.h"
#include "readin/directory_tree.h"
#include "readin/drives.h"
#include "readin/read_in_state.h"
#include "screens/menus.h"
#include "tests/readin/read_in_fixture.h"
#include "ui/menu.h"
#include "ui/window.h"

using namespace cp437_literals;

namespace karto {
namespace {

using testing::Letter;

class DirectoryWalk : public testing::ReadInTest {
 protected:
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const DirectoryEntry& e : ReadIn().DirectoryList) paths.push_back(e.path);
    return paths;
  }
};

TEST_F(DirectoryWalk, OnlyMappedLettersAreOfferedAndChosen) {
  Format(360, "X");
  MountImage();  // A: beside the catalogue's C:
  // The table is indexed by drive: entry 0 is for A, 1 for B and 2 for C, and a letter that is not
  // mapped holds 0.
  EXPECT_EQ(ReadIn().ValidDrives[0], 'A');
  EXPECT_EQ(ReadIn().ValidDrives[1], 0);
  EXPECT_EQ(ReadIn().ValidDrives[2], 'C');
  EXPECT_EQ(ReadIn().FloppyDriveCount, 1);
  screen_->Keys({Letter('c')});
  // The lower-case c is accepted and returned as a capital. The unmapped B takes no row, so A and
  // C stand on rows 5 and 6 without a gap.
  EXPECT_EQ(DriveMenu(11, 4, "von Laufwerk"), 'C');
  const auto& menu = screen_->waits.back();
  EXPECT_NE(menu.Row(5).find("[----< A >----]"), std::string::npos) << menu.screen;
  EXPECT_NE(menu.Row(6).find("[----< C >----]"), std::string::npos) << menu.screen;
  EXPECT_EQ(menu.Row(7).find("[----<"), std::string::npos) << menu.screen;
  screen_->Keys({screen::kBiosEscape});
  // ESC is returned as its character code 27, which no drive letter can equal.
  EXPECT_EQ(DriveMenu(11, 4, "von Laufwerk"), 27);
}

// The drive menu is no pull-down: the arrows that close the menu before it (here
// the file-list content menu) do not close the drive menu as if ESC was pressed.
TEST_F(DirectoryWalk, ArrowsDoNotCloseTheDriveMenuAfterAMenuTheyClose) {
  Format(360, "X");
  MountImage();
  screen_->Keys({screen::kBiosLeft});
  EXPECT_EQ(MenuListContent(), kMenuLeft);
  CloseAllWindows();
  screen_->Keys({screen::kBiosLeft, screen::kBiosRight, Letter('c')});
  EXPECT_EQ(DriveMenu(11, 4, "von Laufwerk"), 'C');
}

TEST_F(DirectoryWalk, DepthFirstInDirectoryOrderSkippingDirectoriesWithOtherBits) {
  Format(1440, "BAUM");
  Put("/ROOT.TXT", "r");
  for (const char* dir : {"/A", "/A/A1", "/A/A1/DEEP", "/A/A2", "/HIDDEN", "/HIDDEN/IN", "/ARCH",
                          "/B"})
    MakeDir(dir);
  // The hidden bit, and even the archive bit set on ARCH, keeps a directory out of the list.
  // HIDDEN/IN has no such bit but is missing too, since the walk does not enter a skipped
  // directory.
  Attrib("+h", "/HIDDEN");
  Attrib("+a", "/ARCH");
  MountImage();
  ReadDirectoryTree('A', true);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"A:\\", "A:\\A", "A:\\A\\A1", "A:\\A\\A1\\DEEP",
                                               "A:\\A\\A2", "A:\\B"}));
  EXPECT_EQ(ReadIn().DirectoryList[0].displayName, "A:\\");
  EXPECT_EQ(ReadIn().DirectoryList[1].displayName, "  \xFE A");
  EXPECT_EQ(ReadIn().DirectoryList[3].displayName, "         \xFE DEEP");  // depth 3: 2 + 7 blanks
  EXPECT_FALSE(ReadIn().treeStale);
  // The walk leaves the current drive and directory as they were.
  EXPECT_EQ(dos::GetCurrentDrive(), testing::kDriveC);

  // With false the paths are still collected but the display names stay blank. The unmapped K then
  // leaves those six entries in place.
  ReadDirectoryTree('A', false);
  EXPECT_EQ(ReadIn().DirectoryList[1].displayName, "");
  ReadDirectoryTree('K', false);  // not a drive: the list stays
  EXPECT_EQ(ReadIn().DirectoryList.size(), 6u);
}

// Each level stands right of the one above it, also below level six, as long as
// a line holds the longest name in the 67 characters of a display name.
TEST_F(DirectoryWalk, EveryLevelIsIndentedFurtherUntilTheLineIsFull) {
  std::string path = "C:";
  for (char level = 'A'; level <= 'P'; ++level) {  // 16 levels, each a one-letter name
    path += std::string("\\") + level;
    ASSERT_EQ(dos::MakeDirectory(path), dos::kOk) << path;
  }
  ScanDrives();
  ReadDirectoryTree('C', true);
  ASSERT_EQ(ReadIn().DirectoryList.size(), 17u);
  std::vector<std::size_t> indents;
  for (std::size_t i = 1; i < ReadIn().DirectoryList.size(); ++i)
    indents.push_back(ReadIn().DirectoryList[i].displayName.find('\xFE') - 2);
  EXPECT_EQ(indents, (std::vector<std::size_t>{0, 3, 7, 11, 15, 19, 23, 27, 31, 35, 39, 43, 47, 51, 51, 51}));
}

TEST_F(DirectoryWalk, FilesInTheRootAloneGiveOneEntry) {
  Format(720, "FLACH");
  Put("/ONE.TXT", "1");
  MountImage();
  // Set beforehand so that the check can tell an untouched flag from one that the walk has
  // cleared.
  ReadIn().treeStale = true;
  ReadDirectoryTree('A', false);
  EXPECT_EQ(Paths(), std::vector<std::string>{"A:\\"});
  EXPECT_TRUE(ReadIn().treeStale);  // nothing below the root: keeps its value
}

TEST_F(DirectoryWalk, TakesAtMostTwoHundredFiftyDirectories) {
  Format(2880, "VOLL");
  std::string dirs;
  for (int n = 1; n <= 260; ++n) dirs += " ::/SUB/D" + std::to_string(n);
  MakeDir("/SUB");
  Shell("mmd -i '" + Image() + "'" + dirs);
  MountImage();
  screen_->Keys({screen::kBiosEnter});
  ReadDirectoryTree('A', false);
  EXPECT_EQ(ReadIn().DirectoryList.size(), 250u);
  // The root and SUB take two of the 250 places, so the last one goes to D248, and D249 to D260
  // are left out.
  EXPECT_EQ(ReadIn().DirectoryList.back().path, "A:\\SUB\\D248");
  EXPECT_TRUE(screen_->Showed("250 Verzeichnisse gefunden. Nur 250werden bearbeitet!"))
      << screen_->History();
}

TEST_F(DirectoryWalk, DriveWithoutDisketteLeavesAnEmptyStaleList) {
  // The drive is mapped but has no medium. Unlike the unmapped K above, which leaves the list
  // alone, it ends with a message, an empty list and treeStale set.
  dos::MountDrive(testing::kDriveA, dos::MakeImageDrive(Image()));  // no image yet
  ScanDrives();
  screen_->Keys({screen::kBiosEnter});
  ReadDirectoryTree('A', false);
  EXPECT_TRUE(ReadIn().DirectoryList.empty());
  EXPECT_TRUE(ReadIn().treeStale);
  EXPECT_TRUE(screen_->Showed("Laufwerk nicht bereit!")) << screen_->History();
}

TEST_F(DirectoryWalk, WalkOfAFixedDriveIsReusedUntilStale) {
  std::filesystem::create_directories(Host("TREE/SUB"));
  ScanDrives();
  // Counts exact matches of one path, so other directories on C: do not matter.
  const auto walked = [&](const std::string& path) {
    const std::vector<std::string> paths = Paths();
    return std::count(paths.begin(), paths.end(), path);
  };
  ReadDirectoryTree('C', false);  // the catalogue's drive: a fixed directory drive
  ASSERT_EQ(walked("C:\\TREE\\SUB"), 1);
  std::filesystem::create_directories(Host("TREE/NEW"));
  ReadDirectoryTree('C', false);
  // NEW exists on the host by now, but the second call reuses the first walk. Setting treeStale is
  // what makes the third call walk again and find it.
  EXPECT_EQ(walked("C:\\TREE\\NEW"), 0);
  ReadIn().treeStale = true;
  ReadDirectoryTree('C', false);
  EXPECT_EQ(walked("C:\\TREE\\NEW"), 1);
}

}  // namespace
}  // namespace karto
