// Whole read-ins of diskette images made by mkfs.fat and mtools: the catalogue
// holds exactly the diskette and its files afterwards.
#include <ctime>
#include <filesystem>

#include "catalogue/day_number.h"
#include "platform/image_drive.h"
#include "readin/read_in.h"
#include "platform/mapped_drive.h"
#include "tests/readin/read_in_fixture.h"

namespace karto {
namespace {

using testing::DosStamp;
using testing::kF2Key;
using testing::Letter;
using testing::ToolOutput;
using testing::Field;

const uint32_t kStamp = DosStamp(1994, 3, 15, 12, 30, 42);

uint16_t TodayNumber() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

struct ExpectedFile {
  std::string directory, fileName, extension;
  int32_t size;
  std::string archiveName;
};

class ImageReadIn : public testing::ReadInTest {
 protected:
  // Root files (with hidden, system and read-only ones, two names that differ only
  // by extension and a ZIP), a nested tree, an ARJ and a hidden directory.
  void FillImage() {
    Put("/A.TXT", "aaa");
    Put("/A.DOC", "dddd");
    Put("/README.TXT", std::string(100, 'r'));
    Put("/HIDDEN.SYS", std::string(10, 'h'));
    Attrib("+h", "/HIDDEN.SYS");
    Put("/SYSTEM.BIN", std::string(11, 's'));
    Attrib("+s", "/SYSTEM.BIN");
    Put("/READONLY.TXT", std::string(12, 'o'));
    Attrib("+r", "/READONLY.TXT");
    MakeDir("/TEXTE");
    Put("/TEXTE/BRIEF.TXT", std::string(20, 'b'));
    MakeDir("/TEXTE/BRIEFE");
    Put("/TEXTE/BRIEFE/ALT.TXT", std::string(21, 'a'));
    MakeDir("/PROGS");
    Put("/PROGS/TOOL.EXE", std::string(22, 't'));
    MakeDir("/HIDDIR");
    Put("/HIDDIR/SECRET.TXT", "x");
    Attrib("+h", "/HIDDIR");

    testing::ScratchDir work;
    work.Write("SRC/MAIN.C", "int main;\n");
    work.Write("KARTO.TXT", std::string(3000, 'k'));
    work.Run("zip -X PACK.ZIP SRC/MAIN.C KARTO.TXT && arj a -y -2d TOOL.ARJ KARTO.TXT");
    Shell("mcopy -m -i '" + Image() + "' '" + (work / "PACK.ZIP") + "' ::/PACK.ZIP");
    Shell("mcopy -m -i '" + Image() + "' '" + (work / "TOOL.ARJ") + "' ::/PROGS/TOOL.ARJ");
  }

  // In writing order: directory by directory in walk order, each sorted by name;
  // of A.TXT and A.DOC the one found later comes first.
  const std::vector<ExpectedFile> kExpected = {
      {"\\", "A", "DOC", 4, ""},
      {"\\", "A", "TXT", 3, ""},
      {"\\", "HIDDEN", "SYS", 10, ""},
      {"\\", "HIDDIR", "", 0, ""},
      {"\\", "KARTO", "TXT", 3000, "PACK.ZIP"},
      {"\\", "README", "TXT", 100, ""},
      {"\\", "READONLY", "TXT", 12, ""},
      {"\\", "SRC/MAIN", "C", 10, "PACK.ZIP"},
      {"\\", "SYSTEM", "BIN", 11, ""},
      {"\\TEXTE", "BRIEF", "TXT", 20, ""},
      {"\\TEXTE\\BRIEFE", "ALT", "TXT", 21, ""},
      {"\\PROGS", "KARTO", "TXT", 3000, "TOOL.ARJ"},
      {"\\PROGS", "TOOL", "EXE", 22, ""},
  };
  // Plain files and archives read, members not counted.
  static constexpr uint16_t kFileCount = 12;
};

// A diskette made by mkfs.fat (with its options), or by mformat for the standard
// geometries mkfs.fat does not know (the options are mformat's then), read in as
// the raw image or packed: zipped, or turned into an archival format by dsktrans.
struct ImageFormat {
  int kilobytes;
  const char* options;
  bool mformat = false;
  const char* packing = "raw";  // "raw", "zip", or a dsktrans output type
  friend void PrintTo(const ImageFormat& f, std::ostream* out) {
    *out << f.kilobytes << " KB " << f.packing;
  }
};

class ImageFormats : public ImageReadIn, public ::testing::WithParamInterface<ImageFormat> {
 protected:
  // The image file the drive is mapped to.
  std::string Pack() {
    const std::string packing = GetParam().packing;
    if (packing == "raw") return Image();
    const std::string packed = Host("PACKED." + packing);
    if (packing == "zip") Shell("zip -j -X '" + packed + "' '" + Image() + "'");
    else Shell("dsktrans -itype raw -otype " + packing + " '" + Image() + "' '" + packed + "'");
    return packed;
  }
};

TEST_P(ImageFormats, ReadInCataloguesTheWholeDiskette) {
  const ImageFormat& format = GetParam();
  if (format.mformat) {
    std::filesystem::remove(Image());
    Shell(std::string("mformat -C -i '") + Image() + "' " + format.options + " -N 1234ABCD -v 'KARTO DEMO' ::");
  } else {
    Format(format.kilobytes, "KARTO DEMO", format.options);
  }
  ASSERT_EQ(std::filesystem::file_size(Image()), static_cast<std::uintmax_t>(format.kilobytes) * 1024);
  FillImage();
  dos::MountDrive(testing::kDriveA, dos::MakeImageDrive(Pack()));
  ScanDrives();
  screen_->Keys({Letter('A'), kF2Key});
  const uint16_t dayBefore = TodayNumber();
  ReadInDiskette();
  const uint16_t dayAfter = TodayNumber();
  EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();

  const std::vector<DiskRecord> disks = DiskRecords();
  ASSERT_EQ(disks.size(), 1u) << screen_->History();
  const DiskRecord& disk = disks[0];
  EXPECT_EQ(disk.diskName, "KARTO DEMO");
  EXPECT_EQ(static_cast<uint32_t>(disk.serialNumber), 0x1234ABCDu);
  // Capacity from the boot sector as minfo reads it; free bytes as mdir counts them.
  const std::string info = ToolOutput("minfo -i '" + Image() + "' ::");
  const long sectorSize = Field(info, "sector size"), perCluster = Field(info, "cluster size");
  long sectors = Field(info, "small size");
  if (sectors == 0) sectors = Field(info, "big size");
  const long rootSectors = (Field(info, "max available root directory slots") * 32 + sectorSize - 1) / sectorSize;
  const long dataSectors = sectors - Field(info, "reserved \\(boot\\) sectors") -
                           Field(info, "fats") * Field(info, "sectors per fat") - rootSectors;
  EXPECT_EQ(disk.capacity, dataSectors / perCluster * perCluster * sectorSize);
  std::string free = ToolOutput("mdir -i '" + Image() + "' ::/");
  free = free.substr(0, free.find(" bytes free"));
  free = free.substr(free.find_last_of('\n') + 1);
  std::erase(free, ' ');
  EXPECT_EQ(disk.freeBytes, std::stol(free));
  EXPECT_TRUE(disk.readDate == ReadDateText(dayBefore) || disk.readDate == ReadDateText(dayAfter));
  EXPECT_EQ(disk.sourceDrive, 'A');
  EXPECT_EQ(disk.fileCount, kFileCount);
  // Flushed once more after the count was stored: the files on disk hold it and
  // are marked as closed properly.
  for (const char* name : {"KAT.DSD", "KAT.DFD"})
    EXPECT_EQ(HostBytes(name)[kDataHeaderOpenFlagOffset], 0) << name;
  EXPECT_EQ(DiskFromBytes(HostBytes("KAT.DSD").data() + kDiskRecordLength).fileCount, kFileCount);

  const std::vector<FileRecord> files = FileRecords();
  ASSERT_EQ(files.size(), kExpected.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(kExpected[i].directory + " " + kExpected[i].fileName);
    EXPECT_EQ(files[i].diskName, "KARTO DEMO");
    EXPECT_EQ(files[i].directory, kExpected[i].directory);
    EXPECT_EQ(files[i].fileName, kExpected[i].fileName);
    EXPECT_EQ(files[i].extension, kExpected[i].extension);
    EXPECT_EQ(files[i].size, kExpected[i].size);
    EXPECT_EQ(files[i].archiveName, kExpected[i].archiveName);
    EXPECT_EQ(files[i].description, "");
    if (kExpected[i].fileName != "HIDDIR") {
      EXPECT_EQ(static_cast<uint32_t>(files[i].timeStamp), kStamp);
    }
  }
  ExpectSoundCatalogue();
}

// Every standard PC diskette, 1.68 MB DMF included, a FAT16 image, and the packed forms.
INSTANTIATE_TEST_SUITE_P(Diskettes, ImageFormats,
                         ::testing::Values(ImageFormat{160, "-f 160", true}, ImageFormat{180, "-f 180", true},
                                           ImageFormat{320, "-f 320", true}, ImageFormat{360, ""},
                                           ImageFormat{720, ""}, ImageFormat{1200, "-f 1200", true},
                                           ImageFormat{1440, ""}, ImageFormat{1680, "-t 80 -h 2 -s 21", true},
                                           ImageFormat{2880, ""}, ImageFormat{16384, "-F 16"},
                                           ImageFormat{1440, "", false, "zip"},
                                           ImageFormat{1440, "", false, "imd"},
                                           ImageFormat{1440, "", false, "tele"},
                                           ImageFormat{1440, "", false, "copyqm"},
                                           ImageFormat{360, "", false, "tele"},
                                           ImageFormat{1680, "-t 80 -h 2 -s 21", true, "imd"},
                                           ImageFormat{16384, "-F 16", false, "zip"}),
                         [](const auto& info) {
                           return std::to_string(info.param.kilobytes) + "_" + info.param.packing;
                         });

}  // namespace
}  // namespace karto

namespace karto {
namespace {

using testing::kF2Key;
using testing::Letter;

using DeepReadIn = testing::ReadInTest;

TEST_F(DeepReadIn, PathOfSixtySevenCharactersIsCataloguedALongerOneIsNamed) {
  Format(1440, "TIEF");
  std::string deep;
  for (int i = 0; i < 7; ++i) {
    deep += "/DIRNAME" + std::to_string(i);  // 7 x 9 = 63 characters
    MakeDir(deep);
  }
  MakeDir(deep + "/X");   // A: and 65 characters: 67, as much as a file record keeps
  MakeDir(deep + "/XY");  // A: and 66 characters: cannot be entered
  Put(deep + "/X/IN.TXT", "in");
  Put(deep + "/XY/OUT.TXT", "out");
  MountImage();
  screen_->Keys({Letter('A'), kF2Key, screen::kBiosEnter});  // the last one answers the notice
  ReadInDiskette();
  EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();

  std::string dosDeep = deep;
  std::replace(dosDeep.begin(), dosDeep.end(), '/', '\\');
  EXPECT_TRUE(screen_->Showed("\\DIRNAME6\\XY nicht eingelesen: Pfad zu lang")) << screen_->History();
  const std::vector<FileRecord> files = FileRecords();
  ASSERT_EQ(files.size(), 1u) << screen_->History();
  EXPECT_EQ(files[0].fileName, "IN");
  EXPECT_EQ(files[0].directory, dosDeep + "\\X");
  EXPECT_EQ(files[0].directory.size(), 65u);
  const std::vector<DiskRecord> disks = DiskRecords();
  ASSERT_EQ(disks.size(), 1u);
  EXPECT_EQ(disks[0].fileCount, 1);
}

// A folder read in as a diskette keeps to itself: links whose target lies outside
// it are not catalogued, and the read-in says so; a link inside it counts.
using FolderReadIn = testing::ReadInTest;

TEST_F(FolderReadIn, LinksOutOfAFolderAreLeftOutWithANote) {
  const std::string folder = Host("floppy"), outside = Host("outside");
  std::filesystem::create_directories(folder + "/sub");
  std::filesystem::create_directories(outside);
  std::ofstream(folder + "/sub/in.txt") << "in";
  std::ofstream(outside + "/secret.txt") << "secret";
  std::filesystem::create_symlink(outside, folder + "/out");
  std::filesystem::create_symlink(outside + "/secret.txt", folder + "/secret.txt");
  std::filesystem::create_symlink("sub/in.txt", folder + "/again.txt");
  dos::MountDrive(testing::kDriveA, dos::MakeMappedDrive(folder, true));
  ScanDrives();
  // KARTO names it, not on the folder; the last key answers the note.
  screen_->Keys({Letter('A'), Letter('V'), Letter('N'), kF2Key, screen::kBiosEnter});
  ReadInDiskette();
  EXPECT_EQ(screen_->KeysLeft(), 0u) << screen_->History();
  EXPECT_TRUE(screen_->Showed("Verkn\x81pfungen aus dem Ordner von A: hinaus nicht eingelesen")) << screen_->History();
  std::vector<std::string> names;
  for (const FileRecord& file : FileRecords()) names.push_back(file.directory + " " + file.fileName);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"\\ AGAIN", "\\SUB IN"}));
}

}  // namespace
}  // namespace karto