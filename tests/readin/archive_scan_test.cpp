// The archive scanners on archives made by the real archivers at test time, on
// hand-built headers for what no tool here writes, and on damaged archives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readin/archive_scan.h"
#include "tests/readin/scratch_dir.h"

namespace karto {
namespace {

using testing::DosStamp;
using testing::ReadBytes;
using testing::ScratchDir;
using Scanner = ArchiveScan (*)(ByteSource&, const MemberSink&);

struct Listing {
  ArchiveScan scan;
  std::vector<PendingEntry> entries;
};

// Runs one scanner over bytes in memory. The sink converts each member through MemberEntry as it
// arrives, so entries found before a failure stay in the listing and can be checked beside it.
Listing ScanBytes(Scanner scanner, const std::vector<uint8_t>& bytes) {
  Listing listing;
  MemoryByteSource source(bytes);
  listing.scan = scanner(source, [&](const ArchiveMember& member) {
    listing.entries.push_back(MemberEntry(member, "ARCHIVE.EXT"));
  });
  return listing;
}

struct Expected {
  std::string fileName, extension;
  int32_t size;
};
// The date is in the upper 16 bits, the time in the lower. DOS time counts seconds in twos, so the
// even 42 is stored exactly.
const uint32_t kStamp = DosStamp(1994, 3, 15, 12, 30, 42);

// Members must come in the given order. A failed ASSERT leaves this helper but not the test that
// called it, and the size check has to precede the loop that indexes the entries.
void ExpectMembers(const Listing& listing, const std::vector<Expected>& expected) {
  ASSERT_TRUE(listing.scan.ok()) << static_cast<int>(listing.scan.failure);
  ASSERT_EQ(listing.entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].fileName);
    EXPECT_EQ(listing.entries[i].fileName, expected[i].fileName);
    EXPECT_EQ(listing.entries[i].extension, expected[i].extension);
    EXPECT_EQ(listing.entries[i].size, expected[i].size);
    EXPECT_EQ(listing.entries[i].timeStamp, kStamp);
    EXPECT_EQ(listing.entries[i].archiveName, "ARCHIVE.EXT");
  }
}

class ArchiveTools : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("SRC/MAIN.C", "int main;\n");          // 10 bytes
    dir_.Write("DOCS/README.TXT", "readme\n");        // 7 bytes
    dir_.Write("KARTO.TXT", std::string(3000, 'k'));  // packs well
  }
  // The command must write the archive into the scratch directory under the given name. Loops that
  // rebuild one name delete it first, so that no old members remain in it.
  std::vector<uint8_t> Make(const std::string& command, const std::string& archive) {
    dir_.Run(command);
    return ReadBytes(dir_ / archive);
  }
  ScratchDir dir_;
};

TEST_F(ArchiveTools, ZipListsTheCentralDirectoryWithTheNameRules) {
  const auto bytes = Make("zip -X A.ZIP SRC/MAIN.C DOCS/README.TXT KARTO.TXT", "A.ZIP");
  // "/" is not a separator; DOCS/README.TXT is cut to 12 characters first.
  ExpectMembers(ScanBytes(ScanZipMembers, bytes),
                {{"SRC/MAIN", "C", 10}, {"DOCS/REA", "", 7}, {"KARTO", "TXT", 3000}});
}

TEST_F(ArchiveTools, ZipWithACommentListsExactlyItsEntries) {
  // The comment follows the end record, so the archive does not finish with that record's fixed 22
  // bytes.
  dir_.Write("NOTE", "Diskette 1 von 3, Stand März\n");
  const auto bytes = Make("zip -X -z A.ZIP KARTO.TXT < NOTE", "A.ZIP");
  ExpectMembers(ScanBytes(ScanZipMembers, bytes), {{"KARTO", "TXT", 3000}});
}

TEST_F(ArchiveTools, ZipCentralDirectoryAcrossTheSearchBlockIsFound) {
  // One stored member sized so that the central directory's signature starts 3, 2
  // and 1 bytes before the end of the first 30720-byte search block.
  for (uint32_t before = 3; before >= 1; --before) {
    // For before = 3 the signature belongs at 30717: 30 bytes of local header, 7 for the name
    // BIG.DAT and 30680 of data, which -0 keeps unpacked. Three of its four bytes then end the
    // first block and the last one begins the next.
    const uint32_t signature = 30720 - before;
    dir_.Write("BIG.DAT", std::string(signature - 30 - 7, 'x'));  // local header, name
    const auto bytes = Make("rm -f B.ZIP && zip -X -0 B.ZIP BIG.DAT", "B.ZIP");
    ASSERT_GT(bytes.size(), signature + 4);
    ASSERT_EQ(std::string(bytes.begin() + signature, bytes.begin() + signature + 4), "PK\x01\x02");
    const Listing listing = ScanBytes(ScanZipMembers, bytes);
    ASSERT_EQ(listing.entries.size(), 1u) << before;
    EXPECT_EQ(listing.entries[0].fileName, "BIG");
  }
}

TEST_F(ArchiveTools, ArjListsEntriesBehindALongArchiveComment) {
  dir_.Write("COMMENT.TXT", std::string(600, 'c'));
  // -2d: DOS headers with DOS time stamps, as the DOS archiver writes them.
  for (const std::string options : {"", "-zCOMMENT.TXT"}) {
    SCOPED_TRACE(options);
    const auto bytes = Make("rm -f A.ARJ && arj a -y -2d " + options +
                                " A.ARJ SRC/MAIN.C DOCS/README.TXT KARTO.TXT",
                            "A.ARJ");
    // The comment enlarges the main header, whose size is at bytes 2 and 3, low byte first. Above
    // 255 both bytes count: 640 is stored as 0x80, 0x02, and the low byte alone would give 128.
    if (!options.empty()) {
      ASSERT_GT(bytes[2] | (bytes[3] << 8), 255);
    }
    ExpectMembers(ScanBytes(ScanArjMembers, bytes),
                  {{"SRC/MAIN", "C", 10}, {"DOCS/REA", "", 7}, {"KARTO", "TXT", 3000}});
  }
}

TEST_F(ArchiveTools, ArcListsItsMembers) {
  // arc stores the bare file name, so SRC/MAIN.C comes back as MAIN; a stored slash would have
  // stayed in the name.
  const auto bytes = Make("arc a A.ARC KARTO.TXT SRC/MAIN.C", "A.ARC");
  ExpectMembers(ScanBytes(ScanArcMembers, bytes), {{"KARTO", "TXT", 3000}, {"MAIN", "C", 10}});
}

TEST_F(ArchiveTools, LzhOfEveryLevelAndSeveralMethods) {
  // Level 0 keeps the path in the name ("SRC\MAIN.C"), levels 1 and 2 in an extended
  // header; level 2 keeps its name in one too and its time as Unix time.
  for (const std::string options : {"a0", "a1o7", "a0z", "a1o6", "a2", "a2o6", "a2z"}) {
    SCOPED_TRACE(options);
    const auto bytes = Make("rm -f A.LZH && lha " + options + " A.LZH SRC/MAIN.C KARTO.TXT", "A.LZH");
    ExpectMembers(ScanBytes(ScanLzhMembers, bytes), {{"MAIN", "C", 10}, {"KARTO", "TXT", 3000}});
  }
}

TEST_F(ArchiveTools, LzhLevelTwoHeaderLongerThanAByteCounts) {
  // The directory's extended header makes the first header over 255 bytes long.
  const std::string folder = std::string(150, 'D') + "/" + std::string(150, 'E');
  dir_.Write(folder + "/LONG.TXT", "long path\n");  // 10 bytes
  const auto bytes = Make("lha a2 A.LZH " + folder + "/LONG.TXT KARTO.TXT", "A.LZH");
  ASSERT_GT(bytes[0] | (bytes[1] << 8), 255);
  ExpectMembers(ScanBytes(ScanLzhMembers, bytes), {{"LONG", "TXT", 10}, {"KARTO", "TXT", 3000}});
}

TEST_F(ArchiveTools, EveryReaderCutsALongMemberNameAtTwelveCharacters) {
  dir_.Write("VERYLONGNAME.TXT", "long name\n");  // 10 bytes
  struct Case {
    const char* command;
    const char* archive;
    Scanner scanner;
  };
  const Case cases[] = {
      {"zip -X A.ZIP VERYLONGNAME.TXT", "A.ZIP", ScanZipMembers},
      {"lha a0 A.LZH VERYLONGNAME.TXT", "A.LZH", ScanLzhMembers},
      {"lha a1 B.LZH VERYLONGNAME.TXT", "B.LZH", ScanLzhMembers},
      {"lha a2 C.LZH VERYLONGNAME.TXT", "C.LZH", ScanLzhMembers},
      {"arj a -y -2d A.ARJ VERYLONGNAME.TXT", "A.ARJ", ScanArjMembers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ExpectMembers(ScanBytes(c.scanner, Make(c.command, c.archive)), {{"VERYLONG", "", 10}});
  }
}

// Cut at every length and with every single byte garbled, no scanner may crash,
// hang or report more members than the archive holds.
TEST_F(ArchiveTools, TruncatedAndGarbledArchivesEndCleanly) {
  struct Case {
    const char* command;
    const char* archive;
    Scanner scanner;
  };
  const Case cases[] = {
      {"zip -X A.ZIP SRC/MAIN.C KARTO.TXT", "A.ZIP", ScanZipMembers},
      {"arj a -y -2d A.ARJ SRC/MAIN.C KARTO.TXT", "A.ARJ", ScanArjMembers},
      {"arc a A.ARC SRC/MAIN.C KARTO.TXT", "A.ARC", ScanArcMembers},
      {"lha a1 A.LZH SRC/MAIN.C KARTO.TXT", "A.LZH", ScanLzhMembers},
      {"lha a2 B.LZH SRC/MAIN.C KARTO.TXT", "B.LZH", ScanLzhMembers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    const auto whole = Make(c.command, c.archive);
    for (std::size_t length = 0; length < whole.size(); ++length) {
      const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
      EXPECT_LE(ScanBytes(c.scanner, cut).entries.size(), 2u) << length;
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
      auto garbled = whole;
      garbled[at] ^= 0xA5;
      EXPECT_LE(ScanBytes(c.scanner, garbled).entries.size(), 3u) << at;
    }
  }
}

TEST_F(ArchiveTools, ZipCutInsideTheCentralDirectoryIsAReadError) {
  const auto whole = Make("zip -X A.ZIP SRC/MAIN.C KARTO.TXT", "A.ZIP");
  // End record 22 bytes, then the last central entry: name KARTO.TXT (9), 46 fixed.
  const std::size_t lastEntry = whole.size() - 22 - 46 - 9;
  // Keeps 30 of the last entry's 46 fixed bytes: its signature is there, but reading the rest runs
  // past the end.
  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(lastEntry + 30));
  const Listing listing = ScanBytes(ScanZipMembers, cut);
  EXPECT_EQ(listing.scan.failure, ArchiveFailure::kReadError);
  EXPECT_EQ(listing.scan.errorCode, 100);
  // Cut before the central directory: there is none, and no message is due.
  const std::vector<uint8_t> early(whole.begin(), whole.begin() + 40);
  // These 40 bytes are just the first local header, 30, and its name SRC/MAIN.C, 10.
  EXPECT_EQ(ScanBytes(ScanZipMembers, early).scan.failure, ArchiveFailure::kNoDirectory);
}

TEST(ArchiveScan, EmptyOrForeignZip) {
  // An archive without members is a bare end record, the signature and 18 zeros. It counts as
  // having no directory, while bytes that do not start like a ZIP are a format failure.
  std::vector<uint8_t> empty = {'P', 'K', 5, 6};
  empty.resize(22, 0);
  EXPECT_EQ(ScanBytes(ScanZipMembers, empty).scan.failure, ArchiveFailure::kNoDirectory);
  EXPECT_EQ(ScanBytes(ScanZipMembers, {'Z', 'O', 'O'}).scan.failure, ArchiveFailure::kFormat);
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low word first. For kStamp that would put the time before the date, so the ARC and ZOO headers
// write it with two Put16 calls, date first.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutName(std::vector<uint8_t>& out, const std::string& name, std::size_t field) {
  for (std::size_t i = 0; i < field; ++i) out.push_back(i < name.size() ? name[i] : 0);
}

TEST(ArchiveScan, ArcMethodOneTakesThePackedSize) {
  // Method 1: the old header without unpacked size, then a method-2 member.
  std::vector<uint8_t> arc = {0x1A, 1};
  PutName(arc, "OLD.COM", 13);
  Put32(arc, 5);
  Put16(arc, kStamp >> 16);
  Put16(arc, kStamp & 0xFFFF);
  Put16(arc, 0);
  arc.insert(arc.end(), 5, 'o');
  arc.insert(arc.end(), {0x1A, 2});
  PutName(arc, "NEW.TXT", 13);
  Put32(arc, 3);
  Put16(arc, kStamp >> 16);
  Put16(arc, kStamp & 0xFFFF);
  Put16(arc, 0);
  // The unpacked size 7 differs from the packed 3, so the result shows which field was taken.
  // OLD.COM has no such field and lists its packed 5.
  Put32(arc, 7);
  arc.insert(arc.end(), {'n', 'e', 'w', 0x1A, 0});
  ExpectMembers(ScanBytes(ScanArcMembers, arc), {{"OLD", "COM", 5}, {"NEW", "TXT", 7}});
  // More than ten bytes of rubbish before a marker end the list, not the scan.
  std::vector<uint8_t> rubbish(arc.begin(), arc.begin() + 2 + 23 + 5);
  // The first member takes 2 marker bytes, 23 of header and 5 of data, 30 in all, so the rubbish
  // lies between the members. NEW.TXT is lost, yet the scan must still report success.
  rubbish.insert(rubbish.end(), 11, 'r');
  rubbish.insert(rubbish.end(), arc.begin() + 30, arc.end());
  ExpectMembers(ScanBytes(ScanArcMembers, rubbish), {{"OLD", "COM", 5}});
  EXPECT_EQ(ScanBytes(ScanArcMembers, {'P', 'K'}).scan.failure, ArchiveFailure::kFormat);
}

std::vector<uint8_t> ZooArchive(const std::vector<std::string>& names) {
  std::vector<uint8_t> zoo(34, 0);
  zoo[24] = 34;  // first entry
  // Runs one round more than there are names: the last writes the closing entry, with 0 as its
  // next entry. Each entry is 56 bytes long, so entry i starts at 34 + 56 * i.
  for (std::size_t i = 0; i <= names.size(); ++i) {
    const uint32_t here = static_cast<uint32_t>(zoo.size());
    Put32(zoo, 0xFDC4A7DC);
    zoo.push_back(2);
    zoo.push_back(0);
    Put32(zoo, i < names.size() ? here + 56 : 0);  // next entry
    Put32(zoo, 0);
    Put16(zoo, kStamp >> 16);
    Put16(zoo, kStamp & 0xFFFF);
    Put16(zoo, 0);
    Put32(zoo, 100 + static_cast<uint32_t>(i));
    zoo.resize(here + 38, 0);
    PutName(zoo, i < names.size() ? names[i] : "", 13);
    zoo.resize(here + 56, 0);
  }
  return zoo;
}

TEST(ArchiveScan, ZooNamesAreUpperCasedAndTheClosingEntryIsNotListed) {
  // The literal is split after \x81 because b and e are hex digits and would join the escape. 0x81
  // and 0x9A are small and capital u umlaut in code page 437, so upper-casing ASCII letters alone
  // would fail.
  ExpectMembers(ScanBytes(ScanZooMembers, ZooArchive({"readme.doc", "\x81" "ber.txt"})),
                {{"README", "DOC", 100}, {"\x9A" "BER", "TXT", 101}});
}

TEST(ArchiveScan, ZooChainPointingBackIsAFormatError) {
  auto zoo = ZooArchive({"a.txt", "b.txt"});
  // The second entry starts at 34 + 56 = 90 and its next-entry field at 96, where 146 pointed to
  // the closing entry. Both members are listed before the backward step ends the scan, so the
  // failure comes with two entries.
  zoo[34 + 56 + 6] = 34;  // the second entry points back to the first
  zoo[34 + 56 + 7] = 0;
  const Listing listing = ScanBytes(ScanZooMembers, zoo);
  EXPECT_EQ(listing.scan.failure, ArchiveFailure::kFormat);
  EXPECT_EQ(listing.entries.size(), 2u);
}

TEST(ArchiveScan, MemberNamesFollowTheDosPathRules) {
  struct Case {
    std::string stored, fileName, extension;
  };
  const Case cases[] = {
      {"SRC/MAIN.C", "SRC/MAIN", "C"},
      {"DOCS/README.", "DOCS/REA", ""},  // DOCS/README.TXT as a ZIP scan cuts it
      {"TOOLS\\LIST.COM", "LIST", "COM"},
      {"A:B.TXT", "B", "TXT"},
      {"LONGFILENAME", "LONGFILE", ""},
      {"A.B.CDEF", "A.B", "CDE"},
      // never an empty name: a folder's entry, or a path cut inside a folder's name
      {"DIR\\", "DIR", ""},
      {"LONGDIRNAME\\", "LONGDIRN", ""},
      {"A:\\", "A", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const PendingEntry entry = MemberEntry({c.stored, 1, 2}, "PACK.ZIP");
    EXPECT_EQ(entry.fileName, c.fileName) << c.stored;
    EXPECT_EQ(entry.extension, c.extension) << c.stored;
  }
}

}  // namespace
}  // namespace karto
