// The archive scanners against real archives from other projects, compared with the
// member list another lister printed for each of them (NAME.expected.txt beside
// it). The samples are not part of this tree; without them the tests skip.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "readin/archive_scan.h"
#include "tests/readin/scratch_dir.h"

namespace karto {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

fs::path SampleFolder() {
  const char* source = std::getenv("KARTO_SOURCE_DIR");
  const fs::path folder = fs::path(source ? source : KARTO_SOURCE_DIR) / ".." / "shared" /
                          "fixtures" / "archives";
  return fs::is_directory(folder) ? folder : fs::path();
}

struct ListedMember {
  bool directory = false;
  uint32_t size = 0;
  std::string minute;  // "YYYY-MM-DD HH:MM"
  std::string name;    // UTF-8, "/" between path parts
};

std::vector<ListedMember> ReadListing(const fs::path& file) {
  static const std::regex row(R"(^\s*\d+\.\s+(\S+)\s+(\d+)\s+\S+\s+\S+\s+(\S+ \S+)\s+(.*)$)");
  std::vector<ListedMember> members;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    members.push_back({m[1].str()[0] == 'D', static_cast<uint32_t>(std::stoul(m[2])), m[3],
                       m[4]});
  }
  return members;
}

std::string Minute(uint32_t stamp) {
  const unsigned date = stamp >> 16, time = stamp & 0xFFFF;
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", 1980 + (date >> 9),
                (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63);
  return text;
}

// Listers differ in the separator, in the case of ZOO names and in the code page
// they decode other characters with; those are left out of the comparison.
std::string Normalised(const std::string& utf8, bool ignoreCase, bool directory) {
  std::string name;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) {
      while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
      name += '?';
    } else if (c == '\\') {
      name += '/';
    } else {
      name += ignoreCase ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    }
  }
  if (directory && name.ends_with('/')) name.pop_back();
  return name;
}

ArchiveScan Scan(const fs::path& file, std::vector<ArchiveMember>& members) {
  const std::vector<uint8_t> bytes = ReadBytes(file);
  MemoryByteSource source(bytes);
  const MemberSink sink = [&](const ArchiveMember& m) { members.push_back(m); };
  const std::string prefix = file.filename().string().substr(0, 3);
  if (prefix == "arc" || prefix == "pak") return ScanArcMembers(source, sink);
  if (prefix == "zip") return ScanZipMembers(source, sink);
  if (prefix == "lzh") return ScanLzhMembers(source, sink);
  if (prefix == "arj") return ScanArjMembers(source, sink);
  return ScanZooMembers(source, sink);
}

// Samples whose time field is not the DOS time the lister shows (a Unix time in
// the DOS field, or a lister preferring another stamp).
const std::set<std::string> kOtherTimeShown = {
    "zip-ccompress-COMPRESS-208.zip",
    "zip-libarchive-test_read_format_zip_comment_stored_1.zip",
    "zip-libarchive-test_read_format_zip_msdos.zip",
    "lzh-patool-t.lzh",
    "arj-ccompress-bla.unix.arj",
    "arj-unarcrs-method4.arj",
    "arj-patool-t.arj",
    // Its lister shows the Windows time of an extended header, with years past 10000;
    // lhasa shows the Unix times of the headers, as read here.
    "lzh-lhasa-lhmelt_16536_h2_subdir.lzh",
};
// Level 3 LZH headers are not read; those archives count as plain files.
const std::set<std::string> kUnreadable = {
    "lzh-lhasa-lha_os2_208_h3_subdir.lzh",
};

TEST(ArchiveSamples, MembersAsTheOtherListerShowsThem) {
  const fs::path folder = SampleFolder();
  if (folder.empty()) GTEST_SKIP() << "sample archives not present";
  int archives = 0;
  for (const auto& item : fs::directory_iterator(folder)) {
    const fs::path file = item.path();
    const std::string name = file.filename().string();
    if (name.ends_with(".txt") || name.ends_with(".json") || name.ends_with(".md")) continue;
    SCOPED_TRACE(name);
    ++archives;
    std::vector<ArchiveMember> members;
    const ArchiveScan scan = Scan(file, members);
    if (kUnreadable.contains(name)) {
      EXPECT_EQ(scan.failure, ArchiveFailure::kFormat);
      continue;
    }
    ASSERT_TRUE(scan.ok()) << static_cast<int>(scan.failure) << " code " << scan.errorCode;
    const std::vector<ListedMember> listed = ReadListing(fs::path(file.string() + ".expected.txt"));
    ASSERT_EQ(members.size(), listed.size());
    const bool zoo = name.starts_with("zoo");
    for (std::size_t i = 0; i < listed.size(); ++i) {
      SCOPED_TRACE(listed[i].name);
      EXPECT_EQ(members[i].size, listed[i].size);
      if (!kOtherTimeShown.contains(name)) {
        EXPECT_EQ(Minute(members[i].timeStamp), listed[i].minute);
      }
      // The stored name (at most 12 characters) begins the listed path, or its last
      // part when the archive keeps the directory apart from the name.
      const bool directory = listed[i].directory;
      const std::string shown = Normalised(listed[i].name, zoo, directory);
      const std::string stored = Normalised(cp437::ToUtf8(members[i].storedName), zoo, directory);
      const std::string lastPart = shown.substr(shown.find_last_of('/') + 1);
      EXPECT_TRUE(shown.starts_with(stored) || lastPart.starts_with(stored))
          << "stored " << stored << ", listed " << shown;
    }
  }
  EXPECT_GT(archives, 40);
}

}  // namespace
}  // namespace karto
