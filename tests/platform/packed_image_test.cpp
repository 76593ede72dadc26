// Zipped images and archival image formats as drives: read like the raw image,
// write-protected, a zip of several images naming them, sectors an archive lacks
// or marks as bad read as the DOS errors for the files that need them, and damaged
// packed files answered with an error, never a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/drive.h"
#include "platform/image_drive.h"
#include "platform/packed_image.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The whole content of a file on drive A:, or the DOS error that reading it gave.
struct ReadResult {
  // Ends as kOk only when the file was read to its end. After a failed read, content still holds
  // the bytes that came before the failure.
  uint16_t error = dos::kOk;
  std::string content;
};
// Reads in blocks of 4096 bytes until a read fails or transfers nothing, which is the end of the
// file. A failed open returns at once, as there is no handle to close. The result of the close is
// dropped, so it can't replace the error of the read.
ReadResult ReadWhole(const std::string& path) {
  ReadResult result;
  dos::Handle handle = dos::kNoHandle;
  if ((result.error = dos::Open(path, dos::OpenMode::kRead, handle)) != dos::kOk) return result;
  char buffer[4096];
  for (uint32_t got = 0;;) {
    if ((result.error = dos::Read(handle, buffer, sizeof buffer, got)) != dos::kOk || got == 0) break;
    result.content.append(buffer, got);
  }
  dos::Close(handle);
  return result;
}

// Lists the root through the mounted drive itself. "?" means the listing failed and an empty
// string that no entry is a label, so a failed comparison shows which of the two happened.
std::string LabelOfA() {
  std::vector<dos::DirEntry> entries;
  if (dos::MountedDrive(0)->ListDirectory("\\", entries) != dos::kOk) return "?";
  for (const dos::DirEntry& e : entries)
    if (e.attributes & dos::kVolumeLabel) return e.name;
  return "";
}

class PackedImages : public ::testing::Test {
 protected:
  // Set once for the suite: the mtools commands started through std::system inherit the
  // environment and then skip their own checks of the disk geometry.
  static void SetUpTestSuite() { setenv("MTOOLS_SKIP_CHECK", "1", 1); }
  // Shell changes into this directory and the commands there delete and overwrite files, so no
  // test may start without it.
  void SetUp() override { ASSERT_FALSE(temp_.path().empty()); }
  void TearDown() override { dos::UnmountAllDrives(); }

  std::string Path(const std::string& name) const { return temp_ / name; }
  void Shell(const std::string& command) const {
    // The braces let one redirection silence the whole command list, and a failed cd keeps the
    // list from running at all. The path stands in single quotes, so it must not contain one
    // itself.
    const std::string line = "cd '" + temp_.path() + "' && { " + command + "; } >/dev/null 2>&1";
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
  }
  // A 1.44 MB diskette labelled `label` holding A.DAT, B.DAT and C.DAT (one
  // cluster each, in that order) and SUB\D.DAT.
  void MakeDiskette(const std::string& image, const std::string& label) const {
    // The sizes stay below 512 bytes, so each file fits one sector, and random content makes a
    // mixed-up sector show. A.DAT to D.DAT remain in the temporary directory as the reference to
    // compare with; a second call overwrites them, so they then match only the newest image.
    Shell("rm -f " + image + " && mformat -C -i " + image + " -f 1440 -v " + label + " :: && " +
          "head -c 500 /dev/urandom > A.DAT && head -c 400 /dev/urandom > B.DAT && " +
          "head -c 300 /dev/urandom > C.DAT && echo unten > D.DAT && " +
          "mcopy -i " + image + " A.DAT B.DAT C.DAT ::/ && mmd -i " + image + " ::/SUB && " +
          "mcopy -i " + image + " D.DAT ::/SUB/D.DAT");
  }

  karto::testing::TempDir temp_{"karto-packed"};
};

TEST_F(PackedImages, EachFormReadsLikeTheRawImageAndIsWriteProtected) {
  MakeDiskette("DISK.IMG", "PACKED");
  struct Case {
    const char* form;
    const char* command;  // makes PACKED from DISK.IMG
  };
  // Each command leaves its result under the one name PACKED, so no extension tells the form. zip
  // appends .zip to a name without an extension, hence the mv.
  const Case cases[] = {
      {"zip", "zip -j -X PACKED DISK.IMG && mv PACKED.zip PACKED"},
      {"zip with a text beside the image", "echo info > FILE_ID.DIZ && zip -j -X PACKED DISK.IMG FILE_ID.DIZ && mv PACKED.zip PACKED"},
      {"ImageDisk", "dsktrans -itype raw -otype imd DISK.IMG PACKED"},
      {"TeleDisk", "dsktrans -itype raw -otype tele DISK.IMG PACKED"},
      {"CopyQM", "dsktrans -itype raw -otype copyqm DISK.IMG PACKED"},
      {"LibDsk block store", "dsktrans -itype raw -otype ldbs DISK.IMG PACKED"},
      {"zipped ImageDisk", "dsktrans -itype raw -otype imd DISK.IMG DISK.IMD && zip -j -X PACKED DISK.IMD && mv PACKED.zip PACKED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // Without the rm, zip would add to an archive left by an earlier case instead of starting a
    // new one.
    Shell(std::string("rm -f PACKED PACKED.zip && ") + c.command);
    dos::MountDrive(0, dos::MakeImageDrive(Path("PACKED")));
    EXPECT_EQ(LabelOfA(), "PACKED");
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT"}) {
      const ReadResult read = ReadWhole(std::string("A:\\") + name);
      EXPECT_EQ(read.error, dos::kOk) << name;
      EXPECT_EQ(read.content, temp_.Read(name)) << name;
    }
    EXPECT_EQ(ReadWhole("A:\\SUB\\D.DAT").content, "unten\n");
    uint64_t capacity = 0, free = 0;
    EXPECT_EQ(dos::MountedDrive(0)->SpaceInfo(capacity, free), dos::kOk);
    // Of 2880 sectors, 1 + 18 + 14 = 33 lie before the data area, which leaves 2847 clusters of
    // one sector.
    EXPECT_EQ(capacity, 2847u * 512);

    // Taken after the reads, so the comparison at the end covers just the refused writes.
    const auto before = temp_.Bytes("PACKED");
    dos::Handle handle = dos::kNoHandle;
    EXPECT_EQ(dos::Create("A:\\NEU.TXT", 0, handle), dos::kWriteProtected);
    EXPECT_EQ(dos::Open("A:\\A.DAT", dos::OpenMode::kReadWrite, handle), dos::kWriteProtected);
    EXPECT_EQ(dos::Delete("A:\\A.DAT"), dos::kWriteProtected);
    EXPECT_EQ(dos::MakeDirectory("A:\\NEU"), dos::kWriteProtected);
    EXPECT_EQ(dos::MountedDrive(0)->CreateVolumeLabel("NEU"), dos::kWriteProtected);
    EXPECT_EQ(temp_.Bytes("PACKED"), before);
  }
}

TEST_F(PackedImages, ReplacingThePackedFileChangesTheDiskette) {
  MakeDiskette("ONE.IMG", "EINS");
  MakeDiskette("TWO.IMG", "ZWEI");
  Shell("zip -j -X ONE.ZIP ONE.IMG && zip -j -X TWO.ZIP TWO.IMG && cp ONE.ZIP DISK.ZIP");
  dos::MountDrive(0, dos::MakeImageDrive(Path("DISK.ZIP")));
  EXPECT_EQ(LabelOfA(), "EINS");
  // The drive is not mounted again, so the new label can only come from the drive noticing the
  // other file. The mv puts the finished copy in place in one step.
  Shell("cp TWO.ZIP NEXT.ZIP && mv NEXT.ZIP DISK.ZIP");
  EXPECT_EQ(LabelOfA(), "ZWEI");
}

TEST_F(PackedImages, AZipOfSeveralImagesNamesThemAndOpensEachOnItsOwn) {
  MakeDiskette("DISK1.IMG", "ERSTE");
  MakeDiskette("DISK2.IMA", "ZWEITE");
  Shell("echo liesmich > README.TXT && zip -X SET.ZIP DISK1.IMG README.TXT DISK2.IMA && zip -X NONE.ZIP README.TXT");

  std::vector<std::string> names;
  ASSERT_EQ(dos::ListZipImages(Path("SET.ZIP"), names), dos::kOk);
  // The images come in the order of the archive, with the text file between them left out.
  EXPECT_EQ(names, (std::vector<std::string>{"DISK1.IMG", "DISK2.IMA"}));
  dos::MountDrive(0, dos::MakeImageDrive(Path("SET.ZIP")));
  std::vector<dos::DirEntry> entries;
  EXPECT_EQ(dos::MountedDrive(0)->ListDirectory("\\", entries), dos::kUnknownMedia) << "which one is unclear";
  for (const auto& [member, label] : {std::pair{"DISK1.IMG", "ERSTE"}, std::pair{"DISK2.IMA", "ZWEITE"}}) {
    dos::MountDrive(0, dos::MakeZipMemberDrive(Path("SET.ZIP"), member));
    EXPECT_EQ(LabelOfA(), label);
    EXPECT_EQ(ReadWhole("A:\\SUB\\D.DAT").content, "unten\n");
  }
  // A member that exists but is no diskette image is unknown media, not a missing file.
  dos::MountDrive(0, dos::MakeZipMemberDrive(Path("SET.ZIP"), "README.TXT"));
  EXPECT_EQ(dos::MountedDrive(0)->ListDirectory("\\", entries), dos::kUnknownMedia);

  // A zip without images is still a successful listing. names holds two entries from the call
  // above, so this also checks that the old ones are cleared.
  ASSERT_EQ(dos::ListZipImages(Path("NONE.ZIP"), names), dos::kOk);
  EXPECT_TRUE(names.empty());
  dos::MountDrive(0, dos::MakeImageDrive(Path("NONE.ZIP")));
  EXPECT_EQ(dos::MountedDrive(0)->ListDirectory("\\", entries), dos::kUnknownMedia);
  EXPECT_EQ(dos::ListZipImages(Path("DISK1.IMG"), names), dos::kUnknownMedia);
  EXPECT_EQ(dos::ListZipImages(Path("MISSING.ZIP"), names), dos::kFileNotFound);
}

// The sector records of an ImageDisk file: where each logical sector's record
// type byte lies (sectors numbered from 1 on each track, tracks cylinder by head).
std::vector<std::size_t> ImdSectorRecords(const std::vector<uint8_t>& imd, int sectorsPerTrack, int heads) {
  std::vector<std::size_t> records;
  std::size_t at = 0;
  while (at < imd.size() && imd[at] != 0x1A) ++at;
  // Steps over the byte that ends the text header. If there is none, the position is past the end,
  // the loop doesn't run and the result is empty.
  ++at;
  while (at + 5 <= imd.size()) {
    // Five bytes open each track, with the cylinder, head, sector count and size code in the last
    // four. The two top bits of the head byte are flags, so they are masked off here.
    const int cylinder = imd[at + 1], head = imd[at + 2] & 0x3F, count = imd[at + 3];
    const bool cylinderMap = imd[at + 2] & 0x80, headMap = imd[at + 2] & 0x40;
    // Size code 2 gives 128 << 2 = 512 bytes.
    const std::size_t size = 128u << imd[at + 4];
    const std::size_t numbers = at + 5;
    // Skips the sector numbers and the optional maps, one byte per sector each, to reach the first
    // sector record.
    at = numbers + count + (cylinderMap ? count : 0) + (headMap ? count : 0);
    for (int i = 0; i < count && at < imd.size(); ++i) {
      // The number comes from the track's map because sectors may be stored in another order.
      // Cylinder 0, head 1, sector 16 gives (0 × 2 + 1) × 18 + 16 - 1 = 33.
      const std::size_t logical =
          (static_cast<std::size_t>(cylinder) * heads + head) * sectorsPerTrack + imd[numbers + i] - 1;
      if (records.size() <= logical) records.resize(logical + 1, 0);
      records[logical] = at;
      const uint8_t type = imd[at];
      // Type 0 has no data, odd types carry the full sector and other even types one fill byte:
      // for 512-byte sectors the step is 1, 513 or 2.
      at += 1 + (type == 0 ? 0 : type % 2 == 1 ? size : 1);
    }
  }
  return records;
}

TEST_F(PackedImages, MissingAndBadSectorsAreReadErrorsOfTheFilesThatNeedThem) {
  MakeDiskette("DISK.IMG", "DEFEKT");
  Shell("dsktrans -itype raw -otype imd DISK.IMG DISK.IMD");
  // A 1.44 MB diskette of mformat: 1 + 2 × 9 sectors, 14 of the root; clusters of
  // one sector from 33 on. A.DAT, B.DAT and C.DAT are clusters 2, 3 and 4.
  const std::vector<uint8_t> raw = temp_.Bytes("DISK.IMG");
  // The byte at offset 13 of the boot sector is the sectors per cluster; the sector numbers used
  // below hold only if it is 1.
  ASSERT_EQ(raw[13], 1);
  std::vector<uint8_t> imd = temp_.Bytes("DISK.IMD");
  const std::vector<std::size_t> records = ImdSectorRecords(imd, 18, 2);
  ASSERT_EQ(records.size(), 2880u);
  const std::size_t a = records[33], b = records[34];
  // A.DAT: stored with a data error (its data stays). B.DAT: no data at all.
  ASSERT_TRUE(imd[a] == 1 || imd[a] == 2) << int(imd[a]);
  // Adding 4 keeps the type odd or even and so the length of its data, which leaves the following
  // records where they are.
  imd[a] = static_cast<uint8_t>(imd[a] + 4);  // 1 → 5, 2 → 6
  ASSERT_TRUE(imd[b] == 1 || imd[b] == 2) << int(imd[b]);
  // Must be worked out before the type is overwritten. The erase then moves all that follows, so
  // offsets in records behind b no longer hold.
  const std::size_t dataBytes = imd[b] == 1 ? 512 : 1;
  imd.erase(imd.begin() + static_cast<long>(b) + 1, imd.begin() + static_cast<long>(b + 1 + dataBytes));
  imd[b] = 0;
  temp_.WriteBytes("DAMAGED.IMD", imd);

  dos::MountDrive(0, dos::MakeImageDrive(Path("DAMAGED.IMD")));
  EXPECT_EQ(LabelOfA(), "DEFEKT");
  EXPECT_EQ(ReadWhole("A:\\A.DAT").error, dos::kCrcError);
  EXPECT_EQ(ReadWhole("A:\\B.DAT").error, dos::kSectorNotFound);
  // C.DAT lies in the sector right after B.DAT, so it shows that reading finds its place again
  // after a record without data.
  const ReadResult c = ReadWhole("A:\\C.DAT");
  EXPECT_EQ(c.error, dos::kOk);
  EXPECT_EQ(c.content, temp_.Read("C.DAT"));
  EXPECT_EQ(ReadWhole("A:\\SUB\\D.DAT").content, "unten\n");
}

// Cut at many lengths and garbled byte by byte, a packed image gives a DOS error
// or a diskette, never a crash or a hang.
TEST_F(PackedImages, DamagedPackedFilesAreAnErrorNeverACrash) {
  MakeDiskette("DISK.IMG", "KAPUTT");
  Shell("zip -j -X DISK.ZIP DISK.IMG && dsktrans -itype raw -otype imd DISK.IMG DISK.IMD && "
        "dsktrans -itype raw -otype tele DISK.IMG DISK.TD0 && dsktrans -itype raw -otype copyqm DISK.IMG DISK.CQM");
  for (const char* name : {"DISK.ZIP", "DISK.IMD", "DISK.TD0", "DISK.CQM"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> whole = temp_.Bytes(name);
    std::vector<std::vector<uint8_t>> damaged;
    // At most 40 cuts, starting with an empty file. The added 1 keeps the step above zero for a
    // file shorter than 40 bytes.
    for (std::size_t length = 0; length < whole.size(); length += 1 + whole.size() / 40)
      damaged.emplace_back(whole.begin(), whole.begin() + static_cast<long>(length));
    // One copy for every seventh of the first 400 bytes, each with a single byte changed; the XOR
    // with a nonzero value never leaves it as it was.
    for (std::size_t at = 0; at < std::min<std::size_t>(whole.size(), 400); at += 7) {
      damaged.push_back(whole);
      damaged.back()[at] ^= 0x5A;
    }
    for (const auto& bytes : damaged) {
      temp_.WriteBytes("BAD", bytes);
      dos::MountDrive(0, dos::MakeImageDrive(Path("BAD")));
      std::vector<dos::DirEntry> entries;
      const uint16_t error = dos::MountedDrive(0)->ListDirectory("\\", entries);
      // Damage may go unnoticed, so a successful listing passes too; an error must not be one of
      // the codes below kWriteProtected.
      EXPECT_TRUE(error == dos::kOk || error >= dos::kWriteProtected) << error;
      // What the file gives is not checked: the read only has to come to an end.
      if (error == dos::kOk) ReadWhole("A:\\A.DAT");
    }
  }
}

}  // namespace
