// The file commands on diskette images, judged by the real tools: after every
// command `fsck.fat -n` finds nothing and the mtools show exactly the files and
// bytes expected.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "filemgr/commands.h"
#include "platform/image_drive.h"
#include "platform/printer.h"
#include "tests/filemgr/file_manager_fixture.h"
#include "tests/support/fat_tools.h"
#include "ui/file_names.h"

namespace karto::testing {
namespace {

struct Format {
  const char* name;
  const char* mkfsOptions;
  int kilobytes;
};

class ImageCommandsTest : public FileManagerTest {
 protected:
  static void SetUpTestSuite() { setenv("MTOOLS_SKIP_CHECK", "1", 1); }

  // A fresh image on the host with the files given ("SUB/NAME.TXT" makes SUB).
  std::string MakeImage(const std::string& name, const Format& format,
                        const std::vector<std::pair<std::string, std::string>>& files = {}) {
    const std::string image = Host(name);
    Run(std::string("mkfs.fat -C ") + format.mkfsOptions + " " + Quoted(image) + " " +
        std::to_string(format.kilobytes) + " >/dev/null");
    for (const auto& [path, content] : files) {
      const std::string source = Host("src/" + path);
      drive_.Write("src/" + path, content);
      const std::size_t slash = path.rfind('/');
      if (slash != std::string::npos)
        std::system(("mmd -D s -i " + Quoted(image) + " ::/" + path.substr(0, slash) +
                     " >/dev/null 2>&1").c_str());
      Run("mcopy -m -i " + Quoted(image) + " " + Quoted(source) + " ::/" + path);
    }
    return image;
  }
  static std::string Content(const std::string& image, const std::string& path) {
    return CommandOutput("mtype -i " + Quoted(image) + " ::/" + path);
  }
  // Every file of the image with its directory ("::/SUB/A.TXT"), sorted.
  static std::vector<std::string> Listing(const std::string& image) {
    std::vector<std::string> names;
    std::istringstream lines(CommandOutput("mdir -/ -b -a -i " + Quoted(image) + " ::/"));
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("::/") && !line.ends_with("/")) names.push_back(line);
    std::sort(names.begin(), names.end());
    return names;
  }
  static void ExpectSound(const std::string& image, const std::string& after) {
    EXPECT_EQ(Joined(FsckComplaints(image)), "") << "after " << after;
  }

  void ReadAndMark(std::initializer_list<std::string> names) {
    ReadPanelEntries(state_.panel, "*.*", false);
    SortPanel(state_.panel, PanelSort::kName);
    for (const std::string& name : names) {
      const std::size_t i = state_.panel.FindName(name);
      ASSERT_LT(i, state_.panel.entries.size()) << name;
      ASSERT_TRUE(state_.panel.ToggleMark(i));
    }
  }
  void CursorTo(const std::string& name) {
    state_.panel.cursor = state_.panel.FindName(name);
    ASSERT_LT(state_.panel.cursor, state_.panel.entries.size()) << name;
  }

  FileManagerState state_;
};

class ImageFormatTest : public ImageCommandsTest, public ::testing::WithParamInterface<Format> {};

// Several files copied within one image: each source opened on the image puts the
// copies before it in place, which the next copy's checks must not take for
// another diskette.
TEST_P(ImageFormatTest, SeveralFilesCopiedWithinTheImage) {
  const std::string image = MakeImage(
      "disk.img", GetParam(), {{"A.TXT", "alpha"}, {"B.TXT", "bravo"}, {"C.TXT", "charlie"}, {"SUB/INNER.TXT", "inner"}});
  dos::MountDrive(0, dos::MakeImageDrive(image));
  ScanDrives();
  ASSERT_EQ(dos::ChangeDirectory("A:\\"), dos::kOk);
  ReadAndMark({"A.TXT", "B.TXT", "C.TXT"});
  Type("A");
  Press(screen::kBiosDown);
  Press(screen::kBiosEnter);
  Type("N");
  CopyMarkedFiles(state_);
  ExpectSound(image, "copy within the image");
  EXPECT_EQ(Content(image, "SUB/A.TXT"), "alpha");
  EXPECT_EQ(Content(image, "SUB/B.TXT"), "bravo");
  EXPECT_EQ(Content(image, "SUB/C.TXT"), "charlie");
}

// Copy, move, rename and delete, at the root and in a subdirectory of the image.
TEST_P(ImageFormatTest, FileCommandsFromRootAndSubdirectory) {
  const std::string image = MakeImage(
      "disk.img", GetParam(), {{"A.TXT", "alpha"}, {"B.TXT", "bravo"}, {"SUB/INNER.TXT", "inner"}});
  dos::MountDrive(0, dos::MakeImageDrive(image));
  ScanDrives();
  ASSERT_EQ(dos::ChangeDirectory("A:\\"), dos::kOk);

  ReadAndMark({"B.TXT"});
  Type("A");
  Press(screen::kBiosDown);
  Press(screen::kBiosEnter);
  Type("N");
  CopyMarkedFiles(state_);
  ExpectSound(image, "copy from the root");
  EXPECT_EQ(Content(image, "SUB/B.TXT"), "bravo");

  ReadAndMark({"A.TXT"});
  Press(screen::kBiosDown);
  Press(screen::kBiosEnter);
  MoveMarkedFiles(state_);
  ExpectSound(image, "move from the root");

  CursorTo("B.TXT");
  Type("C.TXT");
  Press(screen::kBiosEnter);
  RenameEntry(state_, false);
  ExpectSound(image, "rename at the root");

  ASSERT_EQ(dos::ChangeDirectory("A:\\SUB"), dos::kOk);
  ReadAndMark({"INNER.TXT"});
  Type("A");
  Press(screen::kBiosUp);
  Press(screen::kBiosEnter);
  Type("N");
  CopyMarkedFiles(state_);
  ExpectSound(image, "copy from the subdirectory");

  ReadAndMark({});
  CursorTo("INNER.TXT");
  Type("X.TXT");
  Press(screen::kBiosEnter);
  RenameEntry(state_, false);
  ExpectSound(image, "rename in the subdirectory");

  ASSERT_EQ(dos::ChangeDirectory("A:\\"), dos::kOk);
  ReadAndMark({"INNER.TXT"});
  Press(screen::kBiosEnter);  // delete: Ja
  DeleteMarkedFiles(state_);
  ExpectSound(image, "delete at the root");

  EXPECT_EQ(Listing(image), (std::vector<std::string>{"::/C.TXT", "::/SUB/A.TXT", "::/SUB/B.TXT",
                                                      "::/SUB/X.TXT"}));
  EXPECT_EQ(Content(image, "C.TXT"), "bravo");
  EXPECT_EQ(Content(image, "SUB/A.TXT"), "alpha");
  EXPECT_EQ(Content(image, "SUB/X.TXT"), "inner");
}

INSTANTIATE_TEST_SUITE_P(Images, ImageFormatTest,
                         ::testing::Values(Format{"360 KB", "-F 12", 360},
                                           Format{"1.44 MB", "-F 12", 1440},
                                           Format{"FAT16", "-F 16", 16384}),
                         [](const auto& info) {
                           std::string name;
                           for (const char c : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

TEST_F(ImageCommandsTest, CopyBetweenAFolderAndAnImage) {
  const std::string image = MakeImage("disk.img", {"1.44 MB", "-F 12", 1440}, {{"IMG.TXT", "from the image"}});
  dos::MountDrive(0, dos::MakeImageDrive(image));
  ScanDrives();
  drive_.Write("HOST.TXT", std::string(20000, 'h'));

  ReadAndMark({"HOST.TXT"});
  Type("A");
  Press(screen::kBiosEnter);  // the root, the only directory
  Type("N");
  CopyMarkedFiles(state_);
  ExpectSound(image, "copy onto the image");
  EXPECT_EQ(Content(image, "HOST.TXT"), std::string(20000, 'h'));

  ASSERT_EQ(dos::ChangeDirectory("A:\\"), dos::kOk);
  ReadAndMark({"IMG.TXT"});
  Type("C");
  Press(screen::kBiosEnter);  // C:\ holds only "src", below the root
  Type("N");
  CopyMarkedFiles(state_);
  EXPECT_EQ(drive_.Read("IMG.TXT"), "from the image");
}

// Files whose names DOS keeps for its devices, found on a diskette, are copied as
// the files they are: nothing goes to the printer, nothing is lost to NUL.
TEST_F(ImageCommandsTest, FilesWithDeviceNamesAreCopiedAsFiles) {
  const std::string image = MakeImage("disk.img", {"1.44 MB", "-F 12", 1440});
  dos::MountDrive(0, dos::MakeImageDrive(image));
  ScanDrives();
  dos::SetPrinterTarget(Host("printer.prn"));
  const std::vector<std::string> names = {"PRN.TXT", "LPT1", "NUL", "NUL.DOC", "CON", "AUX", "COM1"};
  for (const std::string& name : names) {
    dos::Handle handle = dos::kNoHandle;
    ASSERT_EQ(dos::CreateEntry("A:\\" + name, 0, handle), dos::kOk) << name;
    const std::string text = "file " + name;
    uint32_t written = 0;
    ASSERT_EQ(dos::Write(handle, text.data(), static_cast<uint32_t>(text.size()), written), dos::kOk);
    ASSERT_EQ(dos::Close(handle), dos::kOk);
  }
  ASSERT_EQ(Listing(image).size(), names.size());

  ASSERT_EQ(dos::ChangeDirectory("A:\\"), dos::kOk);
  ReadAndMark({"PRN.TXT", "LPT1", "NUL", "NUL.DOC", "CON", "AUX", "COM1"});
  Type("C");
  Press(screen::kBiosEnter);
  Type("N");
  CopyMarkedFiles(state_);
  dos::SetPrinterTarget(std::nullopt);
  for (const std::string& name : names) EXPECT_EQ(drive_.Read(name), "file " + name) << name;
  EXPECT_FALSE(drive_.Exists("printer.prn"));
}

// The image the copy goes to, the diskette put in its place, and the DOS call of
// the copy (open, create, read or write) at which it is put in: as `cp other.img
// a.img` does it, the same file written again.
std::string targetImage, otherDiskette;
int callsLeft = 0;
uint16_t ReplaceAtCall(dos::Operation operation, dos::Handle) {
  if (operation != dos::Operation::kImageWrite && --callsLeft == 0)
    std::ofstream(targetImage, std::ios::binary | std::ios::trunc) << otherDiskette;
  return dos::kOk;
}

// Another diskette put in at any moment of a long copy onto an image: the copy
// stops with its message, and the other diskette stays byte for byte as it was.
TEST_F(ImageCommandsTest, AnotherDisketteInTheMiddleOfACopyIsNeverWritten) {
  const std::string other = MakeImage("other.img", {"1.44 MB", "-F 12 -i 0BADF00D", 1440}, {{"O.TXT", "other"}});
  targetImage = MakeImage("disk.img", {"1.44 MB", "-F 12 -i 12345678", 1440}, {{"OLD.TXT", "old"}});
  otherDiskette = karto::testing::ReadFile(other);
  const std::string pristine = karto::testing::ReadFile(targetImage);
  drive_.Write("ONE.TXT", std::string(700, '1'));
  drive_.Write("TWO.DAT", std::string(180000, '2'));  // four blocks of the copy
  drive_.Write("THREE.TXT", std::string(3000, '3'));
  const auto copy = [&] {
    std::ofstream(targetImage, std::ios::binary | std::ios::trunc) << pristine;
    dos::MountDrive(0, dos::MakeImageDrive(targetImage));
    ScanDrives();
    ReadAndMark({"ONE.TXT", "TWO.DAT", "THREE.TXT"});
    Type("A");
    Press(screen::kBiosEnter);  // the root
    Type("N");
    CopyMarkedFiles(state_);
  };
  callsLeft = 1 << 30;
  dos::SetFaultInjector(ReplaceAtCall);
  copy();
  dos::SetFaultInjector(nullptr);
  const int calls = (1 << 30) - callsLeft;
  ASSERT_GE(calls, 12);
  EXPECT_EQ(Content(targetImage, "TWO.DAT"), std::string(180000, '2'));
  for (int call = 1; call <= calls; ++call) {
    SCOPED_TRACE("another diskette at call " + std::to_string(call));
    keys->shown.clear();
    keys->PushWhenWaiting(screen::kBiosEnter);  // the message
    callsLeft = call;
    dos::SetFaultInjector(ReplaceAtCall);
    copy();
    dos::SetFaultInjector(nullptr);
    EXPECT_EQ(keys->LaterKeys(), 0u);
    bool told = false;
    for (const screen::VideoMemory& video : keys->shown)
      told = told || RowOf(video, 25).find("Diskette während des Schreibens gewechselt!"_cp) != std::string::npos;
    EXPECT_TRUE(told);
    EXPECT_TRUE(karto::testing::ReadFile(targetImage) == otherDiskette);
  }
}

// The same diskette changed elsewhere (its boot sector as it was) put in just
// before the create that grows the target directory by a cluster: the copy
// stops with its message, and the image put in stays byte for byte as it was.
int createsLeft = 0;
TEST_F(ImageCommandsTest, ADirectoryGrownForACopyNeverGrowsAnotherImage) {
  // SUB's one cluster of 16 records holds ".", ".." and 13 files: ONE.TXT takes
  // the last record, TWO.TXT needs a new cluster.
  std::vector<std::pair<std::string, std::string>> files;
  for (int n = 0; n < 13; ++n) files.emplace_back("SUB/F" + std::to_string(n) + ".TXT", "f");
  targetImage = MakeImage("disk.img", {"1.44 MB", "-F 12 -i 12345678", 1440}, files);
  const std::string other = Host("other.img");
  std::filesystem::copy_file(targetImage, other);
  drive_.Write("ELSE.TXT", "else");
  Run("mcopy -i " + Quoted(other) + " " + Quoted(Host("ELSE.TXT")) + " ::/ELSE.TXT");
  otherDiskette = karto::testing::ReadFile(other);
  drive_.Write("ONE.TXT", "1");
  drive_.Write("TWO.TXT", "2");
  dos::MountDrive(0, dos::MakeImageDrive(targetImage));
  ScanDrives();
  ReadAndMark({"ONE.TXT", "TWO.TXT"});
  Type("A");
  Press(screen::kBiosEnd);  // SUB, the last directory of the tree
  Press(screen::kBiosEnter);
  Type("N");
  keys->PushWhenWaiting(screen::kBiosEnter);  // the message
  createsLeft = 2;
  dos::SetFaultInjector([](dos::Operation operation, dos::Handle) {
    if (operation == dos::Operation::kCreate && --createsLeft == 0)
      std::ofstream(targetImage, std::ios::binary | std::ios::trunc) << otherDiskette;
    return uint16_t{dos::kOk};
  });
  CopyMarkedFiles(state_);
  dos::SetFaultInjector(nullptr);
  ASSERT_EQ(createsLeft, 0);
  bool told = false;
  for (const screen::VideoMemory& video : keys->shown)
    told = told || RowOf(video, 25).find("Diskette während des Schreibens gewechselt!"_cp) != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_TRUE(karto::testing::ReadFile(targetImage) == otherDiskette);
}

TEST_F(ImageCommandsTest, DeleteOnAWriteProtectedImageDeletesNothing) {
  const std::string image = MakeImage("disk.img", {"1.44 MB", "-F 12", 1440}, {{"KEEP.TXT", "k"}});
  ::chmod(image.c_str(), 0444);
  dos::MountDrive(0, dos::MakeImageDrive(image));
  ScanDrives();
  ASSERT_EQ(dos::ChangeDirectory("A:\\"), dos::kOk);
  ReadAndMark({"KEEP.TXT"});
  Press(screen::kBiosEnter);
  keys->PushWhenWaiting(screen::kBiosEnter);  // the write protection
  DeleteMarkedFiles(state_);
  EXPECT_EQ(keys->LaterKeys(), 0u);
  EXPECT_EQ(Content(image, "KEEP.TXT"), "k");
  EXPECT_EQ(state_.panel.marked, 1);
  EXPECT_FALSE(state_.reread);
}

// Find and delete by mask over the whole tree of an image.
TEST_F(ImageCommandsTest, FindAndDeleteByMaskOnAnImage) {
  const std::string image = MakeImage(
      "disk.img", {"1.44 MB", "-F 12", 1440},
      {{"A.TXT", "12"}, {"KEEP.DOC", "k"}, {"SUB/B.TXT", "345"}, {"SUB/DEEP/C.TXT", "6789"}});
  dos::MountDrive(0, dos::MakeImageDrive(image));
  ScanDrives();

  Type("A");
  Type("*.TXT");
  Press(screen::kBiosEnter);
  Press(screen::kBiosEnter, 3);  // after the hits of each of the three directories
  keys->PushWhenWaiting(screen::kBiosEnter);
  FindOnDrive(state_);
  EXPECT_EQ(keys->LaterKeys(), 0u);
  EXPECT_NE(RowOf(Shown(), 25).find("3 Datei(en) in          9 Bytes gefunden."), std::string::npos)
      << RowOf(Shown(), 25);

  Type("*.TXT");
  Press(screen::kBiosEnter);
  Type("A");
  Type("N");
  keys->PushWhenWaiting(screen::kBiosEnter);
  DeleteOnDrive(state_);
  EXPECT_NE(RowOf(Shown(), 25).find("3 Datei(en) in 9 Bytes gel"), std::string::npos)
      << RowOf(Shown(), 25);
  ExpectSound(image, "deleting by mask");
  EXPECT_EQ(Listing(image), std::vector<std::string>{"::/KEEP.DOC"});
}

// The presenter that swaps the diskette behind A: when the full one is reported,
// the way a user changes the image before answering.
class SwappingPresenter : public CapturingPresenter {
 public:
  std::function<void()> onFull;
  void Show(const screen::VideoMemory& video) override {  // video is screen::Video()
    CapturingPresenter::Show(video);
    for (int row = 1; row <= 25 && onFull; ++row)
      if (screen::HeadlessPresenter::RowText(row).find("Diskette ist voll!") != std::string::npos) {
        onFull();
        onFull = nullptr;
      }
  }
};

// The presenter that notes, at each showing of the copy window, the file it names
// and which files the image holds then.
class ProgressPresenter : public CapturingPresenter {
 public:
  std::function<std::vector<std::string>()> listing;  // of the image
  std::vector<std::pair<std::string, std::vector<std::string>>> seen;  // name shown, image listing
  void Show(const screen::VideoMemory& video) override {
    CapturingPresenter::Show(video);
    if (RowText(13, 7, 24).find("Datei") == std::string::npos) return;
    std::string name = RowText(13, 25, 40);
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty()) seen.push_back({name, listing()});
  }
};

// Each file copied takes its time (a slow source drive), so that the copy window
// is shown between files: whenever it names a file, every file before it is on
// the image already, so that a copy killed then loses no file seen done.
TEST_F(ImageCommandsTest, EveryFileShownDoneIsOnTheImage) {
  auto owned = std::make_unique<ProgressPresenter>();
  ProgressPresenter& presenter = *owned;
  keys = owned.get();
  screen::SetPresenter(std::move(owned));
  const std::string image = MakeImage("disk.img", {"1.44 MB", "-F 12", 1440}, {});
  presenter.listing = [&] { return Listing(image); };
  dos::MountDrive(0, dos::MakeImageDrive(image));
  ScanDrives();
  const std::vector<std::string> names = {"A.TXT", "B.TXT", "C.TXT", "D.TXT"};
  for (const std::string& name : names) drive_.Write(name, name);
  ReadAndMark({"A.TXT", "B.TXT", "C.TXT", "D.TXT"});
  Type("A");
  Press(screen::kBiosEnter);
  Type("N");
  // Longer than the time between two showings of the screen.
  dos::SetFaultInjector([](dos::Operation operation, dos::Handle) {
    if (operation == dos::Operation::kOpen) ::usleep(80000);
    return uint16_t{dos::kOk};
  });
  CopyMarkedFiles(state_);
  dos::SetFaultInjector(nullptr);
  int between = 0;
  for (const auto& [shown, listing] : presenter.seen) {
    const auto at = std::find(names.begin(), names.end(), shown);
    if (at == names.end()) continue;
    ++between;
    for (auto before = names.begin(); before != at; ++before)
      EXPECT_NE(std::find(listing.begin(), listing.end(), "::/" + *before), listing.end())
          << *before << " not on the image while " << shown << " is shown";
  }
  EXPECT_GE(between, 3);
  EXPECT_EQ(Listing(image), (std::vector<std::string>{"::/A.TXT", "::/B.TXT", "::/C.TXT", "::/D.TXT"}));
}

// Backup of a folder onto 360 KB images: the file that no longer fits is removed
// from the full one and goes whole onto the next; a second run copies nothing
// that the target has with an equal or a newer time stamp.
TEST_F(ImageCommandsTest, DirectoryBackupGoesOnOntoTheNextDiskette) {
  auto owned = std::make_unique<SwappingPresenter>();
  SwappingPresenter& presenter = *owned;
  keys = owned.get();
  screen::SetPresenter(std::move(owned));

  const Format small{"360 KB", "-F 12", 360};
  const std::string first = MakeImage("first.img", small);
  const std::string second = MakeImage("second.img", small);
  const std::string slot = Host("slot.img");
  std::filesystem::create_symlink(first, slot);
  dos::MountDrive(0, dos::MakeImageDrive(slot));
  ScanDrives();
  drive_.Write("DATA/ONE.BIN", std::string(150000, '1'));
  drive_.Write("DATA/TWO.BIN", std::string(150000, '2'));
  drive_.Write("DATA/THREE.BIN", std::string(150000, '3'));
  ASSERT_EQ(dos::ChangeDirectory("C:\\DATA"), dos::kOk);
  ReadAndMark({});
  presenter.onFull = [&] {
    std::filesystem::remove(slot);
    std::filesystem::create_symlink(second, slot);
  };

  Type("A");                 // target drive
  Press(screen::kBiosEnter);  // its root
  Type("J");                 // "Kopieren starten?"
  // Typed once the question stands (the copy's ESC check discards keys typed ahead).
  keys->PushWhenWaiting(screen::MakeKey(0x31, 'N'));  // "Diskette ist voll! ...": the next one
  keys->PushWhenWaiting(screen::kBiosEnter);           // the root of the next diskette
  CopyDirectory(state_);
  EXPECT_EQ(keys->LaterKeys(), 0u);

  ExpectSound(first, "the first diskette filled up");
  ExpectSound(second, "the second diskette");
  EXPECT_EQ(Listing(first), (std::vector<std::string>{"::/ONE.BIN", "::/THREE.BIN"}));
  EXPECT_EQ(Listing(second), (std::vector<std::string>{"::/TWO.BIN"}));
  EXPECT_EQ(Content(second, "TWO.BIN"), std::string(150000, '2'));

  // Again onto the second diskette: TWO.BIN there is newer, THREE.BIN gets an equal
  // stamp (and other bytes) by mcopy -m, ONE.BIN is missing.
  drive_.Write("other/THREE.BIN", "not the source's bytes");
  // An even second, which the two-second DOS stamp keeps exactly.
  Run("touch -d '2020-01-01 12:00:00' " + Quoted(Host("DATA/THREE.BIN")) + " " +
      Quoted(Host("other/THREE.BIN")));
  Run("mcopy -m -i " + Quoted(second) + " " + Quoted(Host("other/THREE.BIN")) + " ::/");
  // Written by another program: KARTO meets it as a diskette put in anew.
  dos::MountDrive(0, dos::MakeImageDrive(slot));
  ReadAndMark({});
  Type("A");
  Press(screen::kBiosEnter);
  Type("J");
  CopyDirectory(state_);
  ExpectSound(second, "the second run");
  EXPECT_EQ(Listing(second), (std::vector<std::string>{"::/ONE.BIN", "::/THREE.BIN", "::/TWO.BIN"}));
  EXPECT_EQ(Content(second, "THREE.BIN"), "not the source's bytes");
  EXPECT_EQ(Content(second, "ONE.BIN"), std::string(150000, '1'));
}

}  // namespace
}  // namespace karto::testing
