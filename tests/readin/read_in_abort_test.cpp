// Read-ins that do not finish leave nothing of the diskette behind; the limits on
// the catalogue and on empty diskettes.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/drive.h"
#include "platform/image_drive.h"

#include "catalogue/catalogue_state.h"
#include "catalogue/error_texts.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "readin/read_in.h"
#include "tests/readin/read_in_fixture.h"

using namespace cp437_literals;

namespace karto {
namespace {

using testing::kF2Key;
using testing::Letter;

// A recorder that lets a test act while the read-in polls the keyboard, for example
// when the progress mask shows a certain directory.
class WatchingRecorder : public testing::ScreenRecorder {
 public:
  std::function<void(WatchingRecorder&)> onPoll;
  bool KeyWaiting() override {
    if (onPoll) onPoll(*this);
    return ScreenRecorder::KeyWaiting();
  }
  static bool Showing(std::string_view text, int row) {
    return RowText(row).find(text) != std::string::npos;
  }
};

bool failNextWrite = false;
uint16_t FailOneWrite(dos::Operation operation, dos::Handle) {
  if (operation != dos::Operation::kWrite || !failNextWrite) return 0;
  failNextWrite = false;
  return dos::kNotReady;  // the diskette of the catalogue pulled for one write
}

class AbortedReadIn : public testing::ReadInTest {
 protected:
  void SetUp() override {
    ReadInTest::SetUp();
    auto recorder = std::make_unique<WatchingRecorder>();
    watcher_ = recorder.get();
    screen_ = recorder.get();
    screen::SetPresenter(std::move(recorder));
  }
  // Root files and four directories with a file each.
  void FillFourDirectories() {
    Put("/ROOT.TXT", "r");
    for (const char* dir : {"/DIR1", "/DIR2", "/DIR3", "/DIR4"}) {
      MakeDir(dir);
      Put(std::string(dir) + "/FILE.TXT", "f");
      Put(std::string(dir) + "/MORE.TXT", "m");
    }
  }
  // A diskette catalogued before, which must survive the failed read-in.
  void CatalogueOther() {
    AddDisk(Disk("ANDERE"));
    AddFile(File("ANDERE", "KEEP", "ME"));
  }
  void ExpectOnlyOther() {
    const auto disks = DiskRecords();
    ASSERT_EQ(disks.size(), 1u);
    EXPECT_EQ(disks[0].diskName, "ANDERE");
    const auto files = FileRecords();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].fileName, "KEEP");
    ExpectSoundCatalogue();
  }
  WatchingRecorder* watcher_ = nullptr;
};

TEST_F(AbortedReadIn, EscapeDuringTheThirdDirectoryLeavesNoRecord) {
  Format(1440, "ABBRUCH");
  FillFourDirectories();
  MountImage();
  CatalogueOther();
  bool pressed = false;
  watcher_->onPoll = [&](WatchingRecorder& r) {
    if (!pressed && r.Showing("A:\\DIR3", 16)) {
      pressed = true;
      r.TypeAhead(screen::kBiosEscape);
    }
  };
  watcher_->Keys({Letter('A'), kF2Key, screen::kBiosEnter});  // the last one answers the abort notice
  ReadInDiskette();
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(watcher_->Showed("Einlesen abgebrochen!")) << watcher_->History();
  EXPECT_EQ(watcher_->KeysLeft(), 0u);
  ExpectOnlyOther();
}

TEST_F(AbortedReadIn, FailingFileRecordInsertLeavesNoRecord) {
  Format(1440, "DEFEKT");
  FillFourDirectories();
  MountImage();
  CatalogueOther();
  watcher_->onPoll = [&](WatchingRecorder& r) {
    static bool armed = false;
    if (!armed && r.Showing("A:\\DIR2", 16)) armed = failNextWrite = true;
  };
  dos::SetFaultInjector(FailOneWrite);
  watcher_->Keys({Letter('A'), kF2Key, screen::kBiosEnter});  // the last one answers the error text
  ReadInDiskette();
  dos::SetFaultInjector(nullptr);
  EXPECT_FALSE(failNextWrite);
  EXPECT_TRUE(watcher_->Showed(std::string(ErrorText(kDriveNotReady)))) << watcher_->History();
  ExpectOnlyOther();
}

// The catalogue's disk fills up half-way through a read-in of many files: the host
// limit on file sizes ends every write past it short, as a full disk does (and
// refuses to reserve space there). The insert that meets it reports the error, and
// the read-in removes the records it wrote.
TEST_F(AbortedReadIn, FullDiskDuringTheReadInIsReportedAndLeavesNoRecord) {
  Format(1440, "VOLL");
  const std::string tree = Host("tree");
  for (int d = 0; d < 8; ++d) {
    const std::string directory = tree + "/D" + std::to_string(d);
    std::filesystem::create_directories(directory);
    for (int f = 0; f < 30; ++f) std::ofstream(directory + "/F" + std::to_string(f) + ".TXT") << "x";
  }
  Shell("cd tree && mcopy -s -m -i '" + Image() + "' * ::/");
  MountImage();
  CatalogueOther();
  FlushAllRecordFiles();
  ASSERT_TRUE(dbOk);
  // Room for about a hundred more file records in each catalogue file.
  uintmax_t largest = 0;
  for (const char* ext : {"DSD", "DSI", "DFD", "DFI"})
    largest = std::max(largest, std::filesystem::file_size(Host(std::string("KAT.") + ext)));
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = largest + 100 * kFileRecordLength;
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  watcher_->Keys({Letter('A'), kF2Key, screen::kBiosEnter});  // the last one answers the error text
  ReadInDiskette();
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(watcher_->Showed(std::string(ErrorText(kShortWrite)))) << watcher_->History();
  EXPECT_EQ(watcher_->KeysLeft(), 0u);
  ExpectOnlyOther();
}

// Once the diskette record is stored, the diskette table's data file is written
// again for the file count and then when the read-in flushes its header: fail the
// header's write.
int diskTableWritesToPass = 1;
uint16_t FailDiskTableWrite(dos::Operation operation, dos::Handle handle) {
  if (operation != dos::Operation::kWrite || !failNextWrite || Catalogue().DiskTable == nullptr ||
      handle != Catalogue().DiskTable->dataFile.handle)
    return 0;
  if (diskTableWritesToPass-- > 0) return 0;
  failNextWrite = false;
  return dos::kNotReady;
}

TEST_F(AbortedReadIn, FailingFlushAfterTheReadInIsReported) {
  Format(1440, "FLUSH");
  FillFourDirectories();
  MountImage();
  watcher_->onPoll = [&](WatchingRecorder& r) {
    static bool armed = false;
    if (!armed && r.Showing("A:\\DIR1", 16)) armed = failNextWrite = true;
  };
  dos::SetFaultInjector(FailDiskTableWrite);
  watcher_->Keys({Letter('A'), kF2Key, screen::kBiosEnter});  // the last one answers the error text
  ReadInDiskette();
  dos::SetFaultInjector(nullptr);
  EXPECT_FALSE(failNextWrite);
  EXPECT_TRUE(watcher_->Showed(std::string(ErrorText(kDriveNotReady)))) << watcher_->History();
  const auto disks = DiskRecords();
  ASSERT_EQ(disks.size(), 1u);  // the diskette is kept and counted all the same
  EXPECT_EQ(disks[0].fileCount, 9);
}

// An image drive whose listing of one directory fails at a given call, as a
// diskette image that was cut short or taken away fails in the middle of a read-in.
class FailingListing final : public dos::Drive {
 public:
  FailingListing(std::unique_ptr<dos::Drive> inner, std::string directory, int failingCall, uint16_t error)
      : inner_(std::move(inner)), directory_(std::move(directory)), callsLeft_(failingCall), error_(error) {}

  uint16_t ListDirectory(const std::string& directory, std::vector<dos::DirEntry>& entries) override {
    if (directory == directory_ && --callsLeft_ == 0) return error_;
    return inner_->ListDirectory(directory, entries);
  }
  uint16_t Check() override { return inner_->Check(); }
  uint16_t Stat(const std::string& path, dos::DirEntry& entry) override { return inner_->Stat(path, entry); }
  uint16_t OpenFile(const std::string& path, dos::OpenMode mode, std::unique_ptr<dos::DriveFile>& file) override {
    return inner_->OpenFile(path, mode, file);
  }
  uint16_t CreateFile(const std::string& path, uint8_t attributes, std::unique_ptr<dos::DriveFile>& file) override {
    return inner_->CreateFile(path, attributes, file);
  }
  uint16_t DeleteFile(const std::string& path) override { return inner_->DeleteFile(path); }
  uint16_t Rename(const std::string& from, const std::string& to) override { return inner_->Rename(from, to); }
  uint16_t MakeDirectory(const std::string& path) override { return inner_->MakeDirectory(path); }
  uint16_t RemoveDirectory(const std::string& path) override { return inner_->RemoveDirectory(path); }
  uint16_t SetAttributes(const std::string& path, uint8_t attributes) override {
    return inner_->SetAttributes(path, attributes);
  }
  uint16_t SpaceInfo(uint64_t& capacity, uint64_t& free) override { return inner_->SpaceInfo(capacity, free); }
  uint16_t GetSerialNumber(uint32_t& serial) override { return inner_->GetSerialNumber(serial); }
  uint16_t DeleteVolumeLabel() override { return inner_->DeleteVolumeLabel(); }
  uint16_t CreateVolumeLabel(std::string_view label) override { return inner_->CreateVolumeLabel(label); }
  bool IsRemovable() const override { return inner_->IsRemovable(); }

 private:
  std::unique_ptr<dos::Drive> inner_;
  std::string directory_;
  int callsLeft_;
  uint16_t error_;
};

TEST_F(AbortedReadIn, ReadErrorsEndTheReadInLikeEscapeWithTheirText) {
  struct Case {
    const char* what;
    int failingCall;  // the walk lists \DIR3 first, the files step second
    uint16_t error;
  };
  const Case cases[] = {
      {"image cut short, met by the files step", 2, dos::kReadFault},
      {"image taken away, met by the files step", 2, dos::kNotReady},
      {"sector not found, met by the walk", 1, dos::kSectorNotFound},
      {"directory gone, met by the files step", 2, dos::kPathNotFound},
  };
  Format(1440, "FEHLER");
  FillFourDirectories();
  CatalogueOther();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!Catalogue().catalogueOpen) OpenCatalogue(false, false);  // the check closed it
    ASSERT_TRUE(Catalogue().catalogueOpen) << watcher_->History();
    dos::MountDrive(testing::kDriveA, std::make_unique<FailingListing>(dos::MakeImageDrive(Image()), "\\DIR3",
                                                                       c.failingCall, c.error));
    ScanDrives();
    watcher_->waits.clear();
    watcher_->Keys({Letter('A'), kF2Key, screen::kBiosEnter});  // the last one answers the error text
    ReadInDiskette();
    EXPECT_TRUE(watcher_->Showed(std::string(ErrorText(c.error)))) << watcher_->History();
    EXPECT_EQ(watcher_->KeysLeft(), 0u);
    ExpectOnlyOther();
  }
}

TEST_F(AbortedReadIn, DisketteReplacedDuringTheReadInLeavesNoRecord) {
  Format(1440, "ERSTE");
  FillFourDirectories();
  MountImage();
  CatalogueOther();
  bool replaced = false;
  watcher_->onPoll = [&](WatchingRecorder& r) {
    if (!replaced && r.Showing("A:\\DIR2", 16)) {
      replaced = true;
      const std::string other = Host("OTHER.IMG");
      Shell("mkfs.fat -C -i 5678DCBA -n ZWEITE '" + other + "' 1440 && mmd -i '" + other +
            "' ::/DIR3 ::/DIR4 && mv '" + other + "' '" + Image() + "'");
    }
  };
  watcher_->Keys({Letter('A'), kF2Key, screen::kBiosEnter});
  ReadInDiskette();
  EXPECT_TRUE(replaced);
  EXPECT_TRUE(watcher_->Showed("Diskette während des Einlesens gewechselt!"_cp)) << watcher_->History();
  EXPECT_EQ(watcher_->KeysLeft(), 0u);
  ExpectOnlyOther();
}

TEST_F(AbortedReadIn, DisketteWithoutFilesIsDroppedWithItsMessage) {
  Format(720, "LEER");
  MakeDir("/NICHTS");  // takes a cluster, so the diskette is not blank
  MountImage();
  watcher_->Keys({Letter('A'), kF2Key, screen::kBiosEnter});
  ReadInDiskette();
  EXPECT_TRUE(watcher_->Showed("Diskette ist leer oder keine Dateien eingelesen!"))
      << watcher_->History();
  EXPECT_TRUE(DiskRecords().empty());
  EXPECT_EQ(IndexEntryCount(Catalogue().DiskTable, kDiskNameIndex), 0);
}

TEST_F(AbortedReadIn, BlankDisketteIsRefusedBeforeAnything) {
  Format(720, "BLANK");
  MountImage();
  watcher_->Keys({Letter('A'), screen::kBiosEnter});
  ReadInDiskette();
  EXPECT_TRUE(watcher_->Showed(std::string(ErrorText(dos::kFileNotFound)))) << watcher_->History();
  EXPECT_EQ(watcher_->KeysLeft(), 0u);
  EXPECT_TRUE(DiskRecords().empty());
}

TEST_F(AbortedReadIn, DriveWithoutDisketteIsNotReady) {
  dos::MountDrive(testing::kDriveA, dos::MakeImageDrive(Image()));  // no image there
  ScanDrives();
  watcher_->Keys({Letter('A'), screen::kBiosEnter});
  ReadInDiskette();
  EXPECT_TRUE(watcher_->Showed(std::string(ErrorText(dos::kNotReady)))) << watcher_->History();
  EXPECT_TRUE(DiskRecords().empty());
}

TEST_F(AbortedReadIn, FixedDriveAsksBeforeReading) {
  ScanDrives();
  watcher_->Keys({Letter('C'), Letter('N')});
  ReadInDiskette();
  EXPECT_EQ(watcher_->KeysLeft(), 0u);
  bool asked = false;
  for (const auto& wait : watcher_->waits)
    for (const std::string& row : wait.rows)
      asked |= row.find("»C« ist kein Diskettenlaufwerk! Trotzdem einlesen?"_cp) != std::string::npos;
  EXPECT_TRUE(asked) << watcher_->History();
  EXPECT_TRUE(DiskRecords().empty());
}

TEST_F(AbortedReadIn, NineThousandNineHundredNinetyNineDiskettesAreTheLimit) {
  Format(360, "LETZTE");
  Put("/X.TXT", "x");
  MountImage();
  for (int n = 1; n <= kMaxDiskettes - 1; ++n) AddDisk(Disk("D" + std::to_string(n)));
  watcher_->Keys({Letter('A'), kF2Key});
  ReadInDiskette();
  EXPECT_EQ(IndexEntryCount(Catalogue().DiskTable, kDiskNameIndex), kMaxDiskettes);
  EXPECT_EQ(watcher_->KeysLeft(), 0u) << watcher_->History();

  watcher_->Keys({screen::kBiosEnter});
  ReadInDiskette();  // refused before the drive menu
  EXPECT_TRUE(watcher_->Showed("Datei enthält bereits 9999 Disketten!"_cp)) << watcher_->History();
  EXPECT_EQ(watcher_->KeysLeft(), 0u);
  EXPECT_EQ(IndexEntryCount(Catalogue().DiskTable, kDiskNameIndex), kMaxDiskettes);
}

}  // namespace
}  // namespace karto
