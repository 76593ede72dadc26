// Image drives on diskette and disk images made by mkfs.fat and the mtools at test
// time, checked against what those tools put in and report.
#include "platform/image_drive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "tests/support/fat_tools.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using dos::DirEntry;

// Packs a date as a FAT directory record stores it: years since 1980 from bit 9 up, the month in
// bits 5 to 8, the day in bits 0 to 4. 15 March 1994 gives 14 << 9 | 3 << 5 | 15 = 7168 + 96 + 15
// = 0x1C6F. A year before 1980 has no valid encoding.
constexpr uint16_t DosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// The hour goes from bit 11 up, the minute into bits 5 to 10, and the second is halved to fit five
// bits: 10:20:30 gives 20480 + 640 + 15 = 0x528F. An odd second is rounded down, so the times used
// in these tests have even seconds to compare exactly.
constexpr uint16_t DosTime(int hour, int minute, int second) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

const auto Output = karto::testing::CommandOutput;

// Binary mode keeps the image bytes unchanged. A file that cannot be opened gives an empty string
// and no failure.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Overwrites the file in place from its first byte. The temporary stream closes at the end of the
// statement, so the bytes have reached the file before a tool or a drive looks at it next.
void PutBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The standard fixes the sequence of mt19937 for a given seed, so a test calls this again with the
// same size and seed to get the expected content instead of keeping a copy. With the same seed, a
// shorter text is the beginning of a longer one.
std::string PseudoRandom(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(generator());
  return text;
}

// Reads a whole file through the drive in pieces of `chunk` bytes.
uint16_t ReadAll(dos::Drive& drive, const std::string& path, std::string& content, uint32_t chunk = 1000) {
  std::unique_ptr<dos::DriveFile> file;
  // When the open fails, content keeps what the caller had in it; it is cleared only once the file
  // is open.
  if (const uint16_t error = drive.OpenFile(path, dos::OpenMode::kRead, file)) return error;
  content.clear();
  std::string buffer(chunk, '\0');
  for (uint32_t at = 0;;) {
    uint32_t got = 0;
    const uint16_t error = file->ReadAt(at, buffer.data(), chunk, got);
    // Appended before the error is looked at, so that after a failed read content still holds the
    // bytes that came before it. The damaged image tests compare exactly that part.
    content.append(buffer, 0, got);
    if (error) return error;
    // The end of the file is a read that succeeds with no bytes. A file of 18 bytes read in pieces
    // of 1000 takes two calls, giving 18 and then 0; a short read alone does not end the loop.
    if (got == 0) return dos::kOk;
    at += got;
  }
}

// When two entries share a name, the later one replaces the earlier, so tests about duplicate
// names or about order use Names instead.
std::map<std::string, DirEntry> ByName(const std::vector<DirEntry>& entries) {
  std::map<std::string, DirEntry> map;
  for (const DirEntry& e : entries) map[e.name] = e;
  return map;
}

// Keeps the order of the listing, so a comparison with a fixed list also checks the order in which
// the drive reports its records.
std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& e : entries) names.push_back(e.name);
  return names;
}

class ImageDriveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before any tool runs, because the programs started through std::system inherit the
    // environment. With touch and mcopy both working in UTC, the time given to CopyIn is the one
    // that ends up in the directory record, whatever the zone of the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    // Lets the mtools work on images whose geometry their own plausibility checks would turn down.
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
  }
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
  }

  // An ASSERT leaves only the function it stands in. A failing command is therefore recorded as a
  // fatal failure with its text, but the calling test goes on to its next statement.
  void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  // A host file with the given content and modification time, copied in with mcopy -m.
  void CopyIn(const fs::path& image, const std::string& hostName, const std::string& content,
              const std::string& target, const std::string& when = "1994-03-15 10:20:30") {
    // Host files live in their own subdirectory, so a source file cannot overwrite an image of the
    // same name in dir_.
    const fs::path host = dir_ / "host" / hostName;
    fs::create_directories(host.parent_path());
    PutBytes(host, content);
    // Has to come after the content is written, since writing sets the modification time to now,
    // and before mcopy, whose -m carries that time into the image.
    Run("touch -d '" + when + "' '" + host.string() + "'");
    Run("mcopy -m -i " + image.string() + " '" + host.string() + "' '::" + target + "'");
  }

  // The populated image of the format tests: files with every attribute, a long
  // name, a deleted file, nested and hidden directories and a fragmented file.
  void Populate(const fs::path& image) {
    const std::string i = " -i " + image.string() + " ";
    CopyIn(image, "readme.txt", "Hello, diskette!\r\n", "README.TXT");
    CopyIn(image, "hidden.sys", "system", "HIDDEN.SYS", "2001-12-31 23:59:58");
    CopyIn(image, "readonly.dat", "locked", "READONLY.DAT");
    CopyIn(image, "Long File Name.txt", "long", "Long File Name.txt");
    CopyIn(image, "gone.txt", std::string(3000, 'g'), "GONE.TXT");
    // Copied while GONE.TXT still exists, so that it does not land in that file's clusters. With
    // 1024-byte clusters, the 3000 bytes of GONE.TXT leave a hole of 3 clusters, far too small for
    // BIG.BIN's 70000 bytes, which need 69.
    CopyIn(image, "first.bin", PseudoRandom(5000, 1), "FIRST.BIN");
    Run("mdel" + i + "::GONE.TXT");
    // BIG.BIN fills the hole GONE.TXT left and goes on behind FIRST.BIN.
    CopyIn(image, "big.bin", PseudoRandom(70000, 2), "BIG.BIN", "2010-07-04 08:09:10");
    Run("mattrib" + i + "+h +s ::HIDDEN.SYS");
    Run("mattrib" + i + "+r ::READONLY.DAT");
    Run("mmd" + i + "::SUB ::SUB/DEEP ::HIDDIR");
    Run("mattrib" + i + "+h ::HIDDIR");
    CopyIn(image, "inner.txt", "inner file", "SUB/DEEP/INNER.TXT", "1999-09-09 09:09:08");
    CopyIn(image, "empty", "", "SUB/EMPTY");
  }

  karto::testing::TempDir temp_{"karto_image"};
  // Initialised from temp_, so it has to stay declared behind it: members are initialised in the
  // order of their declaration.
  const fs::path dir_ = temp_.path();
};

struct Format {
  const char* name;
  const char* mkfsOptions;
  int kilobytes;
  uint32_t clusterBytes;  // what mkfs.fat chooses for that size
};

class ImageFormatTest : public ImageDriveTest, public ::testing::WithParamInterface<Format> {};

// minfo's boot sector facts, by their names.
std::map<std::string, std::string> MinfoFacts(const std::string& info) {
  std::map<std::string, std::string> facts;
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(':');
    const auto equals = line.find('=');
    // Lines come as "name: value" or as name="value", and the earlier of the two signs is the
    // separator. npos is the largest value of its type, so the minimum picks the sign that is
    // present, and is npos itself only when both are absent.
    const auto cut = std::min(colon, equals);
    if (cut == std::string::npos) continue;
    std::string value = line.substr(cut + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '"')) value.erase(0, 1);
    while (!value.empty() && (value.back() == '"' || value.back() == ' ')) value.pop_back();
    // A unit behind a number stays in the value; the callers use std::stoul, which stops at the
    // first character that is no digit. If a name appears twice, the later line wins.
    facts[line.substr(0, cut)] = value;
  }
  return facts;
}

// Collects the digits between the start of the line and the words "bytes free", because mdir
// groups the number with blanks: "1 457 664 bytes free" gives 1457664. The listing must contain
// these words.
uint64_t MdirBytesFree(const std::string& listing) {
  const auto at = listing.find("bytes free");
  std::string digits;
  for (size_t i = listing.rfind('\n', at) + 1; i < at; ++i)
    if (isdigit(static_cast<unsigned char>(listing[i]))) digits += listing[i];
  return std::stoull(digits);
}

TEST_P(ImageFormatTest, ReadsWhatTheToolsWrote) {
  const Format& format = GetParam();
  const fs::path image = dir_ / "disk.img";
  Run(std::string("mkfs.fat -C -n 'TEST DISK' -i 1A2B3C4D ") + format.mkfsOptions + " " + image.string() +
      " " + std::to_string(format.kilobytes) + " >/dev/null");
  Populate(image);
  auto drive = dos::MakeImageDrive(image.string());
  ASSERT_EQ(drive->Check(), dos::kOk);
  EXPECT_TRUE(drive->IsRemovable());

  std::vector<DirEntry> root;
  // The listing follows the records of the root directory. The label written by mkfs.fat comes
  // first, BIG.BIN stands before FIRST.BIN although it was copied later, since it took the record
  // of the deleted GONE.TXT, and the long name appears as its short alias.
  ASSERT_EQ(drive->ListDirectory("\\", root), dos::kOk);
  // The 11 label characters are reported as an 8.3 name.
  EXPECT_EQ(Names(root), (std::vector<std::string>{"TEST DIS.K", "README.TXT", "HIDDEN.SYS", "READONLY.DAT",
                                                   "LONGFI~1.TXT", "BIG.BIN", "FIRST.BIN", "SUB", "HIDDIR"}));
  auto entries = ByName(root);
  // The label is cut behind its eighth character, blanks included: "TEST DISK" becomes "TEST DIS"
  // and "K". In the same way DISKNR_0001 shows up as DISKNR_0.001 further down.
  EXPECT_EQ(entries["TEST DIS.K"].attributes, dos::kVolumeLabel);
  struct Expected {
    const char* name;
    uint8_t attributes;
    uint32_t size;
    uint16_t date, time;
  };
  // The attribute bits add up: 0x20 archive, 0x10 directory, 0x04 system, 0x02 hidden, 0x01
  // read-only. HIDDEN.SYS has 0x20 + 0x04 + 0x02 = 0x26 and HIDDIR 0x10 + 0x02 = 0x12. The
  // directories are made by mmd at the time of the run, so their date is given as 0, which skips
  // the comparison of date and time.
  const Expected expected[] = {
      {"README.TXT", 0x20, 18, DosDate(1994, 3, 15), DosTime(10, 20, 30)},
      {"HIDDEN.SYS", 0x26, 6, DosDate(2001, 12, 31), DosTime(23, 59, 58)},
      {"READONLY.DAT", 0x21, 6, DosDate(1994, 3, 15), DosTime(10, 20, 30)},
      {"LONGFI~1.TXT", 0x20, 4, DosDate(1994, 3, 15), DosTime(10, 20, 30)},
      {"BIG.BIN", 0x20, 70000, DosDate(2010, 7, 4), DosTime(8, 9, 10)},
      {"SUB", 0x10, 0, 0, 0},
      {"HIDDIR", 0x12, 0, 0, 0},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(entries[e.name].attributes, e.attributes);
    EXPECT_EQ(entries[e.name].size, e.size);
    if (e.date != 0) {
      EXPECT_EQ(entries[e.name].date, e.date);
      EXPECT_EQ(entries[e.name].time, e.time);
    }
  }

  std::vector<DirEntry> sub, deep;
  ASSERT_EQ(drive->ListDirectory("\\SUB", sub), dos::kOk);
  EXPECT_EQ(Names(sub), (std::vector<std::string>{".", "..", "DEEP", "EMPTY"}));
  EXPECT_EQ(sub[0].attributes, dos::kDirectory);
  EXPECT_EQ(sub[1].attributes, dos::kDirectory);
  ASSERT_EQ(drive->ListDirectory("\\SUB\\DEEP", deep), dos::kOk);
  EXPECT_EQ(Names(deep), (std::vector<std::string>{".", "..", "INNER.TXT"}));
  DirEntry inner;
  ASSERT_EQ(drive->Stat("\\SUB\\DEEP\\INNER.TXT", inner), dos::kOk);
  EXPECT_EQ(inner.size, 10u);
  EXPECT_EQ(inner.date, DosDate(1999, 9, 9));
  EXPECT_EQ(inner.time, DosTime(9, 9, 8));

  std::string content;
  EXPECT_EQ(ReadAll(*drive, "\\README.TXT", content), dos::kOk);
  EXPECT_EQ(content, "Hello, diskette!\r\n");
  // 777 divides neither a sector nor a cluster, so reads begin and end in the middle of clusters
  // and cross the gap in the fragmented chain. The file takes 90 full pieces (69930 bytes) and a
  // last one of 70.
  EXPECT_EQ(ReadAll(*drive, "\\BIG.BIN", content, 777), dos::kOk);
  EXPECT_EQ(content, PseudoRandom(70000, 2));
  EXPECT_EQ(ReadAll(*drive, "\\FIRST.BIN", content, 4096), dos::kOk);
  EXPECT_EQ(content, PseudoRandom(5000, 1));
  EXPECT_EQ(ReadAll(*drive, "\\SUB\\DEEP\\INNER.TXT", content), dos::kOk);
  EXPECT_EQ(content, "inner file");
  EXPECT_EQ(ReadAll(*drive, "\\SUB\\EMPTY", content), dos::kOk);
  EXPECT_EQ(content, "");

  const auto facts = MinfoFacts(Output("minfo -i " + image.string() + " ::"));
  uint32_t serial = 0;
  ASSERT_EQ(drive->GetSerialNumber(serial), dos::kOk);
  EXPECT_EQ(serial, std::stoul(facts.at("serial number"), nullptr, 16));
  EXPECT_EQ(serial, 0x1A2B3C4Du);

  uint64_t capacity = 0, free = 0;
  ASSERT_EQ(drive->SpaceInfo(capacity, free), dos::kOk);
  EXPECT_EQ(free, MdirBytesFree(Output("mdir -i " + image.string() + " ::")));
  const uint64_t sectorBytes = std::stoul(facts.at("sector size"));
  const uint64_t clusterSectors = std::stoul(facts.at("cluster size"));
  EXPECT_EQ(sectorBytes * clusterSectors, format.clusterBytes);
  // The boot sector has a 16-bit sector count, which is zero when the total stands in the 32-bit
  // field. 32768 KB are 65536 sectors of 512 bytes, one more than 16 bits can hold.
  uint64_t sectors = std::stoul(facts.at("small size"));
  if (sectors == 0) sectors = std::stoul(facts.at("big size"));
  const uint64_t systemSectors = std::stoul(facts.at("reserved (boot) sectors")) +
                                 std::stoul(facts.at("fats")) * std::stoul(facts.at("sectors per fat")) +
                                 std::stoul(facts.at("max available root directory slots")) * 32 / sectorBytes;
  // Capacity counts whole data clusters, so the division drops a partial cluster at the end before
  // multiplying back. For 1440 KB: 2880 sectors less 1 reserved, 2 * 9 for the FATs and 224 * 32 /
  // 512 = 14 for the root directory leave 2847 clusters of 512 bytes, or 1457664 bytes.
  EXPECT_EQ(capacity, (sectors - systemSectors) / clusterSectors * sectorBytes * clusterSectors);
  EXPECT_LT(free, capacity);
}

// Covers both FAT widths and clusters of one, two and four 512-byte sectors. The names become part
// of the test names, where gtest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, ImageFormatTest,
                         ::testing::Values(Format{"Fat12_360K", "-F 12", 360, 1024},
                                           Format{"Fat12_720K", "-F 12", 720, 1024},
                                           Format{"Fat12_1200K", "-F 12", 1200, 512},
                                           Format{"Fat12_1440K", "-F 12", 1440, 512},
                                           Format{"Fat12_2880K", "-F 12", 2880, 1024},
                                           Format{"Fat16_32M", "-F 16", 32768, 2048}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageDriveTest, DosServicesFindTheLabelAndTheFilesOfAnImage) {
  const fs::path image = dir_ / "dos.img";
  Run("mkfs.fat -C -F 12 -n DISKNR_0001 -i CAFE0001 " + image.string() + " 1440 >/dev/null");
  Run("mmd -i " + image.string() + " ::SUB");
  CopyIn(image, "a.txt", "abc", "SUB/A.TXT");
  // Mounting counts drives from 0, while the serial number and label calls below count from 1; the
  // 0 here and the 1 there both mean A:.
  dos::MountDrive(0, dos::MakeImageDrive(image.string()));
  dos::FindData found;
  ASSERT_EQ(dos::FindFirst("A:*.*", dos::kVolumeLabel, found), dos::kOk);
  EXPECT_EQ(found.name, "DISKNR_0.001");
  ASSERT_EQ(dos::FindFirst("A:\\SUB\\*.TXT", 0, found), dos::kOk);
  EXPECT_EQ(found.name, "A.TXT");
  EXPECT_EQ(found.size, 3u);
  uint32_t serial = 0;
  EXPECT_EQ(dos::GetSerialNumber(1, serial), dos::kOk);
  EXPECT_EQ(serial, 0xCAFE0001u);
  // The old label has to go first, because creating one while another exists is refused.
  ASSERT_EQ(dos::DeleteVolumeLabel(1), dos::kOk);
  ASSERT_EQ(dos::CreateVolumeLabel(1, "NEU"), dos::kOk);
  EXPECT_NE(Output("mlabel -s -i " + image.string() + " ::").find("Volume label is NEU"), std::string::npos);
  // Files are written through the handle calls, and a read-only image takes none.
  dos::Handle handle = dos::kNoHandle;
  ASSERT_EQ(dos::Create("A:\\NEW.TXT", 0, handle), dos::kOk);
  uint32_t written = 0;
  EXPECT_EQ(dos::Write(handle, "xyz", 3, written), dos::kOk);
  EXPECT_EQ(dos::Close(handle), dos::kOk);
  // mtype is a separate process reading the image file, so this shows that the written bytes are
  // in the file itself once the handle is closed.
  EXPECT_EQ(Output("mtype -i " + image.string() + " ::NEW.TXT"), "xyz");
  fs::permissions(image, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(dos::Create("A:\\NEW2.TXT", 0, handle), dos::kWriteProtected);
  // Mounted drives outlive the test body and this fixture does not unmount them, so they are
  // removed here before the temporary directory disappears.
  dos::UnmountAllDrives();
}

TEST_F(ImageDriveTest, HardDiskImageShowsItsFirstFatPartition) {
  const fs::path volume = dir_ / "volume.img", disk = dir_ / "disk.img";
  Run("mkfs.fat -C -F 16 -n PARTITION -i 600DD15C " + volume.string() + " 16384 >/dev/null");
  CopyIn(volume, "c.txt", "on drive C", "C.TXT");
  // A master boot record with an unused entry, then the FAT16 partition at 1 MB.
  std::string mbr(1 << 20, '\0');
  // Stores a 32-bit number with its lowest byte first, as partition entries need it: 2048 = 0x800
  // becomes 00 08 00 00.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) mbr[at + k] = static_cast<char>(v >> (8 * k));
  };
  // The partition table starts at 0x1BE with entries of 16 bytes, so 0x1CE is the second one and
  // the first stays zero. Within the entry, byte 0 is the active flag, byte 4 the type (06h,
  // FAT16), byte 8 the first sector and byte 12 the number of sectors.
  mbr[0x1CE + 0] = '\x80';
  mbr[0x1CE + 4] = 0x06;
  // Must agree with the size of mbr, behind which the volume is appended: 2048 sectors * 512 =
  // 1048576 = 1 << 20. The length below is the 16384 KB of the volume, at two sectors each.
  put32(0x1CE + 8, 2048);
  put32(0x1CE + 12, 16384 * 2);
  mbr[510] = 0x55;
  mbr[511] = static_cast<char>(0xAA);
  PutBytes(disk, mbr + Bytes(volume));

  auto drive = dos::MakeImageDrive(disk.string());
  std::vector<DirEntry> root;
  ASSERT_EQ(drive->ListDirectory("\\", root), dos::kOk);
  EXPECT_EQ(Names(root), (std::vector<std::string>{"PARTITIO.N", "C.TXT"}));
  std::string content;
  EXPECT_EQ(ReadAll(*drive, "\\C.TXT", content), dos::kOk);
  EXPECT_EQ(content, "on drive C");
  uint32_t serial = 0;
  EXPECT_EQ(drive->GetSerialNumber(serial), dos::kOk);
  EXPECT_EQ(serial, 0x600DD15Cu);
  ASSERT_EQ(drive->DeleteVolumeLabel(), dos::kOk);
  ASSERT_EQ(drive->CreateVolumeLabel("DRIVE C"), dos::kOk);
  // The suffix @@1M makes mlabel look for the file system 1 MB into the file, where the partition
  // begins.
  EXPECT_NE(Output("mlabel -s -i " + disk.string() + "@@1M ::").find("Volume label is DRIVE C"), std::string::npos);
  // Label changes must be written relative to the partition. Had one been placed relative to the
  // start of the disk, it would show up in this first megabyte.
  EXPECT_EQ(Bytes(disk).substr(0, mbr.size()), mbr);
}

// The standard 1.44 MB layout mkfs.fat writes: FAT at sector 1, root directory at
// sector 19 (224 entries), data from sector 33, one sector per cluster.
constexpr size_t kFatAt = 0x200, kRootAt = 0x2600, kDataAt = 0x4200;

// Finds a record by its name as stored: eight characters and three for the extension, both padded
// with blanks and without a dot. It looks at all 224 records, also those behind an end mark. If
// nothing matches, the test fails but gets the first record, so that the caller still has a usable
// offset.
size_t RootRecord(const std::string& image, const std::string& name11) {
  for (size_t at = kRootAt; at < kDataAt; at += 32)
    if (image.compare(at, 11, name11) == 0) return at;
  ADD_FAILURE() << "no root entry " << name11;
  return kRootAt;
}

// An entry of a subdirectory that fits into its first cluster.
size_t SubdirectoryRecord(const std::string& image, uint16_t cluster, const std::string& name11) {
  // Data clusters are numbered from 2, so cluster 2 lies at kDataAt itself and cluster 3 at 0x4200
  // + 512 = 0x4400.
  const size_t start = kDataAt + (cluster - 2) * 512;
  for (size_t at = start; at < start + 512; at += 32)
    if (image.compare(at, 11, name11) == 0) return at;
  ADD_FAILURE() << "no entry " << name11;
  return start;
}

// The number is stored at offset 26, low byte first. The casts to uint8_t matter where char is
// signed: a byte from 0x80 up would otherwise be extended with ones and spoil the other half.
uint16_t StartCluster(const std::string& image, size_t record) {
  return static_cast<uint8_t>(image[record + 26]) | static_cast<uint8_t>(image[record + 27]) << 8;
}

// Two 12-bit entries share three bytes, so the neighbour's half byte has to be preserved. Setting
// cluster 5 to 4 works at offset 5 * 3 / 2 = 7: the low half of the first byte stays and its high
// half becomes 4, and the second byte becomes 0. An even cluster has its low eight bits in the
// first byte instead. Only the FAT copy at kFatAt is changed.
void SetFat12(std::string& image, uint32_t cluster, uint16_t value) {
  const size_t at = kFatAt + cluster * 3 / 2;
  auto* p = reinterpret_cast<uint8_t*>(&image[at]);
  if (cluster & 1) {
    p[0] = static_cast<uint8_t>((p[0] & 0x0F) | (value << 4));
    p[1] = static_cast<uint8_t>(value >> 4);
  } else {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>((p[1] & 0xF0) | ((value >> 8) & 0x0F));
  }
}

TEST_F(ImageDriveTest, StoredNamesAsDosShowsThem) {
  const fs::path image = dir_ / "names.img";
  Run("mkfs.fat -C -F 12 " + image.string() + " 1440 >/dev/null");
  CopyIn(image, "x1", "first", "X1.TXT");
  CopyIn(image, "x2", "second", "X2");
  std::string bytes = Bytes(image);
  bytes[RootRecord(bytes, "X1      TXT")] = '\x05';  // how a name beginning with E5h is stored
  // Lower case is patched into the raw record after mcopy has run. The drive has to report the
  // name in upper case and without the padding blanks, and also open the file under that form.
  bytes.replace(RootRecord(bytes, "X2         "), 11, "lower   ab ");
  PutBytes(image, bytes);
  auto drive = dos::MakeImageDrive(image.string());
  std::vector<DirEntry> root;
  ASSERT_EQ(drive->ListDirectory("\\", root), dos::kOk);
  // The literal is split because a hex escape takes in all hex digits that follow, and would
  // swallow the 1 of the name.
  EXPECT_EQ(Names(root), (std::vector<std::string>{"\xE5" "1.TXT", "LOWER.AB"}));
  std::string content;
  EXPECT_EQ(ReadAll(*drive, "\\\xE5" "1.TXT", content), dos::kOk);
  EXPECT_EQ(content, "first");
  EXPECT_EQ(ReadAll(*drive, "\\LOWER.AB", content), dos::kOk);
  EXPECT_EQ(content, "second");
}

// A damaged directory can list one name twice: the first in record order is the
// file of that name, and the second takes its place once the first is gone. A
// volume label of the same name is never the file.
TEST_F(ImageDriveTest, NameListedTwiceIsTheFirstUntilThatOneIsGone) {
  const fs::path image = dir_ / "twice.img";
  Run("mkfs.fat -C -F 12 -n TWIN " + image.string() + " 1440 >/dev/null");
  CopyIn(image, "a", "first", "A");
  CopyIn(image, "b", "second", "B");
  CopyIn(image, "c", "third", "C");
  std::string bytes = Bytes(image);
  // Renames the records in the raw bytes, because the mtools would not put two equal names into
  // one directory. Afterwards the root holds the label TWIN, A ("first"), A ("second") and the
  // file TWIN ("third"), in this order.
  bytes.replace(RootRecord(bytes, "B          "), 11, "A          ");
  bytes.replace(RootRecord(bytes, "C          "), 11, "TWIN       ");
  PutBytes(image, bytes);
  auto drive = dos::MakeImageDrive(image.string());
  struct Step {
    const char* change;  // deleted or renamed before the look, or null
    const char* name;
    uint16_t error;
    const char* content;
  };
  // The steps build on each other and cannot be reordered: deleting \A uncovers the second one,
  // renaming that to \D leaves no \A, and deleting \TWIN must remove the file and leave the label
  // of that name.
  const Step steps[] = {
      {nullptr, "\\A", dos::kOk, "first"},
      {nullptr, "\\TWIN", dos::kOk, "third"},
      {"delete \\A", "\\A", dos::kOk, "second"},
      {"rename \\A", "\\A", dos::kFileNotFound, ""},
      {nullptr, "\\D", dos::kOk, "second"},
      {"delete \\TWIN", "\\TWIN", dos::kFileNotFound, ""},
  };
  for (const Step& step : steps) {
    const std::string change = step.change != nullptr ? step.change : "";
    uint16_t changed = dos::kOk;
    if (change == "delete \\A") changed = drive->DeleteFile("\\A");
    if (change == "rename \\A") changed = drive->Rename("\\A", "\\D");
    if (change == "delete \\TWIN") changed = drive->DeleteFile("\\TWIN");
    ASSERT_EQ(changed, dos::kOk) << change;
    std::string content;
    EXPECT_EQ(ReadAll(*drive, step.name, content), step.error) << change << " " << step.name;
    if (step.error == dos::kOk) {
      EXPECT_EQ(content, step.content) << change << " " << step.name;
    }
  }
  std::vector<DirEntry> root;
  ASSERT_EQ(drive->ListDirectory("\\", root), dos::kOk);
  EXPECT_EQ(Names(root), (std::vector<std::string>{"TWIN", "D"}));  // the label, then the renamed file
}

TEST_F(ImageDriveTest, DirectoryNamingItselfOrItsParentIsAReadError) {
  const fs::path image = dir_ / "cycle.img";
  Run("mkfs.fat -C -F 12 " + image.string() + " 1440 >/dev/null");
  Run("mmd -i " + image.string() + " ::SUB ::SUB/SELF ::SUB/MID ::SUB/MID/UP");
  std::string bytes = Bytes(image);
  const uint16_t sub = StartCluster(bytes, RootRecord(bytes, "SUB        "));
  const uint16_t mid = StartCluster(bytes, SubdirectoryRecord(bytes, sub, "MID        "));
  auto pointAtSub = [&](size_t record) {
    bytes[record + 26] = static_cast<char>(sub);
    bytes[record + 27] = static_cast<char>(sub >> 8);
  };
  // SELF now leads back to the directory it stands in, and UP, two levels down, to the parent of
  // MID. Following either would let a walk through the tree go on for ever. Listing \SUB still
  // succeeds, since showing an entry does not enter it.
  pointAtSub(SubdirectoryRecord(bytes, sub, "SELF       "));
  pointAtSub(SubdirectoryRecord(bytes, mid, "UP         "));
  PutBytes(image, bytes);
  auto drive = dos::MakeImageDrive(image.string());
  std::vector<DirEntry> entries;
  EXPECT_EQ(drive->ListDirectory("\\SUB", entries), dos::kOk);
  EXPECT_EQ(Names(entries), (std::vector<std::string>{".", "..", "SELF", "MID"}));
  EXPECT_EQ(drive->ListDirectory("\\SUB\\MID", entries), dos::kOk);
  EXPECT_EQ(drive->ListDirectory("\\SUB\\SELF", entries), dos::kReadFault);
  EXPECT_EQ(drive->ListDirectory("\\SUB\\MID\\UP", entries), dos::kReadFault);
  EXPECT_EQ(drive->ListDirectory("\\SUB\\..", entries), dos::kPathNotFound);
}

class LabelTest : public ImageDriveTest {
 protected:
  void SetUp() override {
    ImageDriveTest::SetUp();
    image_ = dir_ / "label.img";
    Run("mkfs.fat -C -F 12 -n OLDNAME -i 0BADF00D " + image_.string() + " 1440 >/dev/null");
    CopyIn(image_, "a.txt", "a", "A.TXT");
    drive_ = dos::MakeImageDrive(image_.string());
  }
  std::string MlabelShows() { return Output("mlabel -s -i " + image_.string() + " ::"); }
  // Puts brackets around each label, so that no label gives an empty string and two labels could
  // not be mistaken for a single longer one.
  std::string LabelEntries() {
    std::vector<DirEntry> root;
    EXPECT_EQ(drive_->ListDirectory("\\", root), dos::kOk);
    std::string labels;
    for (const DirEntry& e : root)
      if (e.attributes & dos::kVolumeLabel) labels += "[" + e.name + "]";
    return labels;
  }
  fs::path image_;
  std::unique_ptr<dos::Drive> drive_;
};

TEST_F(LabelTest, WrittenLabelIsWhatMtoolsAndDosSeeAfterwards) {
  EXPECT_EQ(LabelEntries(), "[OLDNAME]");
  ASSERT_EQ(drive_->DeleteVolumeLabel(), dos::kOk);
  EXPECT_EQ(LabelEntries(), "");
  EXPECT_NE(MlabelShows().find("Volume has no label"), std::string::npos);
  EXPECT_EQ(drive_->DeleteVolumeLabel(), dos::kFileNotFound);

  ASSERT_EQ(drive_->CreateVolumeLabel("DISKNR_0001"), dos::kOk);
  EXPECT_EQ(LabelEntries(), "[DISKNR_0.001]");
  EXPECT_NE(MlabelShows().find("Volume label is DISKNR_0001"), std::string::npos) << MlabelShows();
  const auto facts = MinfoFacts(Output("minfo -i " + image_.string() + " ::"));
  // The label is kept twice. minfo shows the field in the boot sector, while the listing above
  // shows the record in the root directory, so this checks that creating a label updates both.
  EXPECT_EQ(facts.at("disk label"), "DISKNR_0001");
  // Only one label at a time, as with the extended-FCB create.
  EXPECT_EQ(drive_->CreateVolumeLabel("SECOND"), dos::kAccessDenied);

  // The label entry took the slot the old one left; the file is still there.
  std::string content;
  EXPECT_EQ(ReadAll(*drive_, "\\A.TXT", content), dos::kOk);
  EXPECT_EQ(content, "a");
  EXPECT_EQ(Output("mdir -b -i " + image_.string() + " ::"), "::/A.TXT\n");

  // A fresh drive on the same file reads it back from the image.
  auto again = dos::MakeImageDrive(image_.string());
  std::vector<DirEntry> root;
  ASSERT_EQ(again->ListDirectory("\\", root), dos::kOk);
  // Position 0 shows that the new label went into the record freed by the old one, ahead of A.TXT,
  // and was not added at the end.
  EXPECT_EQ(root.at(0).name, "DISKNR_0.001");
  EXPECT_EQ(root.at(0).attributes, dos::kVolumeLabel);
  EXPECT_NE(root.at(0).date, 0);
}

TEST_F(LabelTest, LabelWithBlanksAndRefusedNames) {
  ASSERT_EQ(drive_->DeleteVolumeLabel(), dos::kOk);
  ASSERT_EQ(drive_->CreateVolumeLabel("MY DISK"), dos::kOk);
  EXPECT_EQ(LabelEntries(), "[MY DISK]");
  EXPECT_NE(MlabelShows().find("Volume label is MY DISK"), std::string::npos) << MlabelShows();
  // Without this, each name below would be refused merely because a label exists, and the loop
  // would say nothing about the names.
  ASSERT_EQ(drive_->DeleteVolumeLabel(), dos::kOk);
  const std::string before = Bytes(image_);
  // Refused are the empty and the all-blank name, one of 12 characters where 11 fit, and names
  // with a wildcard or a dot. The comparison of the image bytes after the loop makes sure that a
  // refusal has written nothing.
  for (const char* refused : {"", "   ", "TWELVE CHARS", "A*B", "A.B", "A?"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(drive_->CreateVolumeLabel(refused), dos::kAccessDenied);
  }
  EXPECT_EQ(Bytes(image_), before);
}

TEST_F(LabelTest, FullRootDirectoryRefusesTheLabel) {
  const fs::path small = dir_ / "small.img";
  // The root directory gets 16 records and no label, so the 16 files F0 to F15, whose short
  // upper-case names take one record each, fill it exactly.
  Run("mkfs.fat -C -F 12 -r 16 " + small.string() + " 1440 >/dev/null");
  for (int n = 0; n < 16; ++n) CopyIn(small, "f" + std::to_string(n), "x", "F" + std::to_string(n));
  auto drive = dos::MakeImageDrive(small.string());
  const std::string before = Bytes(small);
  EXPECT_EQ(drive->CreateVolumeLabel("FULL"), dos::kAccessDenied);
  EXPECT_EQ(Bytes(small), before);
  Run("mdel -i " + small.string() + " ::F3");
  EXPECT_EQ(drive->CreateVolumeLabel("FULL"), dos::kOk);
  EXPECT_NE(Output("mlabel -s -i " + small.string() + " ::").find("Volume label is FULL"), std::string::npos);
}

TEST_F(LabelTest, LabelAtTheEndMarkKeepsStaleEntriesBehindItHidden) {
  const fs::path image = dir_ / "stale.img";
  Run("mkfs.fat -C -F 12 " + image.string() + " 1440 >/dev/null");
  CopyIn(image, "a.txt", "a", "A.TXT");
  std::string bytes = Bytes(image);
  const size_t a = RootRecord(bytes, "A       TXT");
  // Left over behind the end mark, as some formatters leave them.
  bytes.replace(a + 64, 32, bytes.substr(a, 32));
  // A.TXT is at a, and the zero record at a + 32 is the end mark, so this entry at a + 64 is out
  // of sight for as long as that mark stands.
  bytes.replace(a + 64, 11, "GHOST   TXT");
  PutBytes(image, bytes);
  auto drive = dos::MakeImageDrive(image.string());
  std::vector<DirEntry> root;
  ASSERT_EQ(drive->ListDirectory("\\", root), dos::kOk);
  EXPECT_EQ(Names(root), (std::vector<std::string>{"A.TXT"}));
  // The label takes the record of the end mark. The drive therefore has to put a new mark behind
  // it, or the GHOST.TXT record would appear in the listing.
  ASSERT_EQ(drive->CreateVolumeLabel("LABEL"), dos::kOk);
  ASSERT_EQ(drive->ListDirectory("\\", root), dos::kOk);
  EXPECT_EQ(Names(root), (std::vector<std::string>{"A.TXT", "LABEL"}));
  EXPECT_EQ(Output("mdir -b -i " + image.string() + " ::"), "::/A.TXT\n");
}

TEST_F(LabelTest, ReadOnlyImageIsWriteProtected) {
  fs::permissions(image_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = Bytes(image_);
  EXPECT_EQ(drive_->DeleteVolumeLabel(), dos::kWriteProtected);
  EXPECT_EQ(drive_->CreateVolumeLabel("NEW"), dos::kWriteProtected);
  EXPECT_EQ(Bytes(image_), before);
  EXPECT_EQ(LabelEntries(), "[OLDNAME]");
}

TEST_F(LabelTest, ReadOnlyImageRefusesEveryWriteAsWriteProtected) {
  std::unique_ptr<dos::DriveFile> opened;
  // Opened while the image is still writable and kept for the end of the test, where a write
  // through it must be refused too.
  ASSERT_EQ(drive_->OpenFile("\\A.TXT", dos::OpenMode::kRead, opened), dos::kOk);
  fs::permissions(image_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = Bytes(image_);
  std::unique_ptr<dos::DriveFile> file;
  const std::vector<std::pair<const char*, std::function<uint16_t()>>> writes = {
      {"create", [&] { return drive_->CreateFile("\\NEW.TXT", 0, file); }},
      {"create over", [&] { return drive_->CreateFile("\\A.TXT", 0, file); }},
      {"delete", [&] { return drive_->DeleteFile("\\A.TXT"); }},
      {"rename", [&] { return drive_->Rename("\\A.TXT", "\\B.TXT"); }},
      {"mkdir", [&] { return drive_->MakeDirectory("\\DIR"); }},
      {"rmdir", [&] { return drive_->RemoveDirectory("\\DIR"); }},
      {"attributes", [&] { return drive_->SetAttributes("\\A.TXT", dos::kHidden); }},
      {"open for writing", [&] { return drive_->OpenFile("\\A.TXT", dos::OpenMode::kWrite, file); }},
      {"open for both", [&] { return drive_->OpenFile("\\A.TXT", dos::OpenMode::kReadWrite, file); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    // \DIR does not exist, and still removing it gives kWriteProtected: the protection takes
    // precedence over what a lookup of the name would report.
    EXPECT_EQ(write(), dos::kWriteProtected);
  }
  // Also through a file opened while the image could still be written.
  file = std::move(opened);
  // Starts at a value other than 0, so the check below proves that a refused write sets the count.
  uint32_t written = 7;
  EXPECT_EQ(file->WriteAt(0, "b", 1, written), dos::kWriteProtected);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(file->Truncate(0), dos::kWriteProtected);
  EXPECT_EQ(file->SetTime(0, 0), dos::kWriteProtected);
  uint16_t time = 0, date = 0;
  EXPECT_EQ(file->GetTime(time, date), dos::kOk);
  EXPECT_EQ(date, DosDate(1994, 3, 15));
  EXPECT_EQ(Bytes(image_), before);
}

TEST_F(ImageDriveTest, LookupErrors) {
  const fs::path image = dir_ / "disk.img";
  Run("mkfs.fat -C -F 12 " + image.string() + " 1440 >/dev/null");
  Run("mmd -i " + image.string() + " ::SUB");
  CopyIn(image, "a.txt", "a", "SUB/A.TXT");
  auto drive = dos::MakeImageDrive(image.string());
  std::vector<DirEntry> entries;
  DirEntry entry;
  std::unique_ptr<dos::DriveFile> file;
  // A missing directory on the way and a file used as a directory both give kPathNotFound; when
  // only the last name is missing, the answer is kFileNotFound.
  EXPECT_EQ(drive->ListDirectory("\\NOPE", entries), dos::kPathNotFound);
  EXPECT_EQ(drive->ListDirectory("\\SUB\\A.TXT", entries), dos::kPathNotFound);
  EXPECT_EQ(drive->Stat("\\SUB\\NOPE.TXT", entry), dos::kFileNotFound);
  EXPECT_EQ(drive->Stat("\\NOPE\\A.TXT", entry), dos::kPathNotFound);
  EXPECT_EQ(drive->OpenFile("\\SUB", dos::OpenMode::kRead, file), dos::kAccessDenied);
  ASSERT_EQ(drive->Stat("\\SUB", entry), dos::kOk);
  EXPECT_EQ(entry.attributes, dos::kDirectory);
  // The root has no directory record of its own, so the drive has to make up its entry.
  ASSERT_EQ(drive->Stat("\\", entry), dos::kOk);
  EXPECT_EQ(entry.attributes, dos::kDirectory);
}

TEST_F(ImageDriveTest, MissingAndReplacedImages) {
  const fs::path image = dir_ / "drive.img";
  auto drive = dos::MakeImageDrive(image.string());
  std::vector<DirEntry> entries;
  uint64_t capacity = 0, free = 0;
  // The drive was made for a path where there is no file yet. That is allowed: the absence shows
  // up as kNotReady in the calls, and the same drive object works once an image appears there.
  EXPECT_EQ(drive->Check(), dos::kNotReady);
  EXPECT_EQ(drive->ListDirectory("\\", entries), dos::kNotReady);
  EXPECT_EQ(drive->SpaceInfo(capacity, free), dos::kNotReady);
  EXPECT_EQ(drive->CreateVolumeLabel("X"), dos::kNotReady);
  std::unique_ptr<dos::DriveFile> file;
  EXPECT_EQ(drive->CreateFile("\\X", 0, file), dos::kNotReady);

  // Three diskettes, each with its own label and file.
  for (const char* name : {"ONE", "TWO", "THREE"}) {
    const fs::path disk = dir_ / (std::string(name) + ".img");
    Run("mkfs.fat -C -F 12 -n " + std::string(name) + " " + disk.string() + " 720 >/dev/null");
    CopyIn(disk, name, name, std::string(name) + ".TXT");
  }
  auto shows = [&](const std::string& name) {
    std::vector<DirEntry> root;
    EXPECT_EQ(drive->Check(), dos::kOk);
    EXPECT_EQ(drive->ListDirectory("\\", root), dos::kOk);
    EXPECT_EQ(Names(root), (std::vector<std::string>{name, name + ".TXT"}));
    std::string content;
    EXPECT_EQ(ReadAll(*drive, "\\" + name + ".TXT", content), dos::kOk);
    EXPECT_EQ(content, name);
  };
  fs::copy_file(dir_ / "ONE.img", image);
  shows("ONE");
  std::unique_ptr<dos::DriveFile> open;
  ASSERT_EQ(drive->OpenFile("\\ONE.TXT", dos::OpenMode::kRead, open), dos::kOk);

  // The rename puts another file under the same path without touching the old one, which lives on
  // for whoever has it open. The drive must notice the change and drop what it knew of the first
  // diskette.
  fs::rename(dir_ / "TWO.img", image);  // the diskette is changed
  shows("TWO");
  // A file opened on the old diskette still reads the old diskette.
  char byte = 0;
  uint32_t got = 0;
  EXPECT_EQ(open->ReadAt(1, &byte, 1, got), dos::kOk);
  // Offset 1 tells the diskettes apart: ONE.TXT contains "ONE", so N comes from the old image,
  // while the file on the new one would give W.
  EXPECT_EQ(byte, 'N');

  fs::remove(image);  // taken out
  EXPECT_EQ(drive->Check(), dos::kNotReady);
  EXPECT_EQ(drive->ListDirectory("\\", entries), dos::kNotReady);
  // Neither a directory nor a FIFO in its place is a diskette (and the FIFO must not block).
  fs::create_directory(image);
  EXPECT_EQ(drive->ListDirectory("\\", entries), dos::kNotReady);
  fs::remove(image);
  ASSERT_EQ(mkfifo(image.c_str(), 0644), 0);
  EXPECT_EQ(drive->Check(), dos::kNotReady);
  EXPECT_EQ(drive->ListDirectory("\\", entries), dos::kNotReady);
  fs::remove(image);

  fs::create_symlink(dir_ / "THREE.img", image);
  shows("THREE");
  fs::copy_file(dir_ / "ONE.img", dir_ / "again.img");
  fs::remove(image);
  // The path given to the drive stays the same and only the target of the link differs, so the
  // drive has to look at the file behind the link to notice the change.
  fs::create_symlink(dir_ / "again.img", image);  // the link now names another file
  shows("ONE");
}

TEST_F(ImageDriveTest, EarlyDiskettesWithoutBpbAreKnownByTheirMediaByte) {
  struct Classic {
    int kilobytes;
    const char* options;
  };
  for (const Classic& c : {Classic{160, "-g 1/8 -s 1 -r 64 -M 0xFE"}, Classic{180, "-g 1/9 -s 1 -r 64 -M 0xFC"},
                           Classic{320, "-g 2/8 -s 2 -r 112 -M 0xFF"}, Classic{360, "-g 2/9 -s 2 -r 112 -M 0xFD"}}) {
    SCOPED_TRACE(c.kilobytes);
    const fs::path image = dir_ / (std::to_string(c.kilobytes) + ".img");
    Run("mkfs.fat -C -F 12 -i 12345678 " + std::string(c.options) + " " + image.string() + " " +
        std::to_string(c.kilobytes) + " >/dev/null");
    Run("mmd -i " + image.string() + " ::DIR");
    CopyIn(image, "data", PseudoRandom(9000, c.kilobytes), "DIR/DATA.BIN");
    auto drive = dos::MakeImageDrive(image.string());
    // Taken while the boot sector still describes the format; these values are what the drive must
    // arrive at again without that description.
    uint64_t capacity = 0, free = 0;
    ASSERT_EQ(drive->SpaceInfo(capacity, free), dos::kOk);
    uint32_t serial = 0;
    ASSERT_EQ(drive->GetSerialNumber(serial), dos::kOk);
    EXPECT_EQ(serial, 0x12345678u);

    std::string bytes = Bytes(image);
    // Clears bytes 11 to 61, which hold the format description with its media byte, the serial
    // number and the label. The media byte at the start of the FAT is untouched and remains to
    // tell the formats apart. With the serial number gone, 0 is expected for it.
    std::fill(bytes.begin() + 11, bytes.begin() + 62, '\0');  // a DOS 1 boot sector has no BPB
    PutBytes(image, bytes);
    auto early = dos::MakeImageDrive(image.string());
    uint64_t earlyCapacity = 0, earlyFree = 0;
    ASSERT_EQ(early->SpaceInfo(earlyCapacity, earlyFree), dos::kOk);
    EXPECT_EQ(earlyCapacity, capacity);
    EXPECT_EQ(earlyFree, free);
    ASSERT_EQ(early->GetSerialNumber(serial), dos::kOk);
    EXPECT_EQ(serial, 0u);
    std::string content;
    EXPECT_EQ(ReadAll(*early, "\\DIR\\DATA.BIN", content), dos::kOk);
    EXPECT_EQ(content, PseudoRandom(9000, c.kilobytes));
  }
}

// Damage done to a good 1.44 MB image, and what reading it then gives.
struct Damage {
  const char* name;
  std::function<void(std::string& image)> apply;
  // Expected results of listing the root, reading FILE.BIN and listing \SUB, in this order. Damage
  // to one of them must not spoil the others.
  uint16_t rootListing, fileRead, subListing;
};

class DamagedImageTest : public ImageDriveTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedImageTest, GivesErrorsAndNoCrash) {
  const fs::path image = dir_ / "damaged.img";
  Run("mkfs.fat -C -F 12 " + image.string() + " 1440 >/dev/null");
  Run("mmd -i " + image.string() + " ::SUB");
  // SUB has cluster 2, so the file starts at 3, and 3000 bytes need six clusters of 512. The
  // damages below rely on these numbers.
  CopyIn(image, "file", PseudoRandom(3000, 7), "FILE.BIN");  // clusters 3..8
  std::string bytes = Bytes(image);
  GetParam().apply(bytes);
  PutBytes(image, bytes);

  auto drive = dos::MakeImageDrive(image.string());
  // Expected for every damage, the empty file included: Check tells whether there is an image, not
  // whether its contents make sense.
  EXPECT_EQ(drive->Check(), dos::kOk);
  std::vector<DirEntry> entries;
  EXPECT_EQ(drive->ListDirectory("\\", entries), GetParam().rootListing);
  std::string content;
  const uint16_t read = ReadAll(*drive, "\\FILE.BIN", content, 512);
  EXPECT_EQ(read, GetParam().fileRead);
  if (read == dos::kOk) {
    EXPECT_EQ(content.size(), 3000u);
  }
  // What comes before the damage reads as it was written.
  EXPECT_EQ(content, PseudoRandom(3000, 7).substr(0, content.size()));
  EXPECT_EQ(drive->ListDirectory("\\SUB", entries), GetParam().subListing);
}

void SetStartCluster(std::string& image, const char* name11, uint16_t cluster) {
  const size_t at = RootRecord(image, name11);
  image[at + 26] = static_cast<char>(cluster);
  image[at + 27] = static_cast<char>(cluster >> 8);
}

constexpr uint16_t kOk = dos::kOk, kMedia = dos::kUnknownMedia, kFault = dos::kReadFault,
                   kSeek = dos::kSeekError;

// The codes follow the kind of damage: kMedia for a boot sector that describes no usable format,
// kSeek for data beyond the end of the image file, kFault for a cluster chain that contradicts
// itself. The chain cases change the entry of cluster 5 in 3-4-5-6-7-8: back to 4 it loops, 0 is a
// free cluster, 0xF00 = 3840 lies beyond the 2847 clusters, and 0xFFF ends the file after 3 * 512
// = 1536 of its 3000 bytes.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedImageTest,
    ::testing::Values(
        Damage{"Intact", [](std::string&) {}, kOk, kOk, kOk},
        Damage{"TruncatedInTheData", [](std::string& i) { i.resize(kDataAt + 3 * 512); }, kOk, kSeek, kOk},
        Damage{"TruncatedBeforeTheRoot", [](std::string& i) { i.resize(kRootAt + 100); }, kSeek, kSeek, kSeek},
        Damage{"TruncatedInTheFat", [](std::string& i) { i.resize(kFatAt + 100); }, kSeek, kSeek, kSeek},
        Damage{"EmptyFile", [](std::string& i) { i.clear(); }, kMedia, kMedia, kMedia},
        Damage{"GarbageBpb",
               [](std::string& i) { std::fill(i.begin() + 11, i.begin() + 36, '\xFF'); }, kMedia, kMedia, kMedia},
        Damage{"ZeroSectorsPerCluster", [](std::string& i) { i[13] = 0; }, kMedia, kMedia, kMedia},
        Damage{"FatTooSmallForTheClusters", [](std::string& i) { i[22] = 1; }, kMedia, kMedia, kMedia},
        Damage{"TooManyClustersForFat16",
               [](std::string& i) {
                 i[19] = i[20] = 0;  // 32-bit sector count instead
                 // Gives 0x00200000 = 2097152 sectors.
                 i[32] = 0, i[33] = 0, i[34] = 0x20, i[35] = 0;
                 // With one sector per cluster this leaves about two million clusters, where FAT16
                 // ends at 65524. The FAT is enlarged to 0x7F7F sectors so that it would have room
                 // for them all, and the number of clusters is the reason for the refusal.
                 i[13] = 1, i[22] = i[23] = 0x7F;
               },
               kMedia, kMedia, kMedia},
        Damage{"LoopingChain", [](std::string& i) { SetFat12(i, 5, 4); }, kOk, kFault, kOk},
        Damage{"ChainIntoFreeCluster", [](std::string& i) { SetFat12(i, 5, 0); }, kOk, kFault, kOk},
        Damage{"ChainOutOfRange", [](std::string& i) { SetFat12(i, 5, 0xF00); }, kOk, kFault, kOk},
        Damage{"ChainEndsEarly", [](std::string& i) { SetFat12(i, 5, 0xFFF); }, kOk, kFault, kOk},
        Damage{"StartClusterOutOfRange", [](std::string& i) { SetStartCluster(i, "FILE    BIN", 3000); }, kOk,
               kFault, kOk},
        Damage{"StartClusterZero", [](std::string& i) { SetStartCluster(i, "FILE    BIN", 0); }, kOk, kFault,
               kOk},
        Damage{"SizePastTheChain",
               [](std::string& i) {
                 const size_t at = RootRecord(i, "FILE    BIN");
                 // The size is a 32-bit number at offset 28, and this is its highest byte: 3000
                 // becomes 0x40000000 + 3000, while the chain still ends after six clusters.
                 i[at + 31] = 0x40;  // 1 GB
               },
               kOk, kFault, kOk},
        Damage{"DirectoryOutOfRange", [](std::string& i) { SetStartCluster(i, "SUB        ", 0xFF0); }, kOk, kOk,
               kFault},
        Damage{"DirectoryLoopsWithoutEnd",
               [](std::string& i) {
                 const uint16_t sub = StartCluster(i, RootRecord(i, "SUB        "));
                 // Overwrites what follows the "." and ".." records, so that no zero byte is left
                 // as an end mark. Otherwise the listing would end properly inside the cluster and
                 // never follow the chain.
                 std::fill(i.begin() + kDataAt + (sub - 2) * 512 + 64, i.begin() + kDataAt + (sub - 1) * 512, 'X');
                 // The cluster now names itself as its successor, so neither the records nor the
                 // chain come to an end, and the drive must detect the loop by itself.
                 SetFat12(i, sub, sub);
               },
               kOk, kOk, kFault}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
