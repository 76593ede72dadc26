// The order in which a directory's entries are written, and the archive test by
// the first bytes of a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readin/archive_type.h"
#include "readin/pending_list.h"

namespace karto {
namespace {

std::vector<std::string> Order(const PendingList& list) {
  std::vector<std::string> names;
  for (const PendingEntry& e : list) names.push_back(e.fileName + "." + e.extension);
  return names;
}

TEST(PendingList, EqualNamesGoInFrontAndSortingKeepsThem) {
  PendingList list;
  for (const char* name : {"ZETA.1", "A.TXT", "B.1", "A.DOC", "AB.1", "A.BAK", "a.low"}) {
    const std::string n(name);
    list.Insert({n.substr(0, n.find('.')), n.substr(n.find('.') + 1), 0, 0, "", ""});
  }
  EXPECT_EQ(Order(list), (std::vector<std::string>{"ZETA.1", "A.BAK", "A.DOC", "A.TXT", "B.1",
                                                   "AB.1", "a.low"}));
  list.SortByName();
  // Byte order: "A" before "AB" before "B" before "ZETA" before "a"; of equal
  // names the one found last stays first.
  EXPECT_EQ(Order(list), (std::vector<std::string>{"A.BAK", "A.DOC", "A.TXT", "AB.1", "B.1",
                                                   "ZETA.1", "a.low"}));
  EXPECT_EQ(list.Count(), 7u);
  // After sorting, a new equal name still goes in front of its group.
  list.Insert({"AB", "2", 0, 0, "", ""});
  EXPECT_EQ(Order(list)[3], "AB.2");
  list.Clear();
  EXPECT_TRUE(list.Empty());
  list.Insert({"A", "X", 0, 0, "", ""});
  EXPECT_EQ(Order(list), std::vector<std::string>{"A.X"});
}

TEST(ArchiveType, FirstBytesDecideTheReader) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* extensionBefore;
    bool archive;
    const char* extensionAfter;
  };
  const Case cases[] = {
      {{0x1A, 0x08}, ".PAK", true, ".ARC"},
      {{'P', 'K', 3, 4}, ".ZIP", true, ".ZIP"},
      {{0x60, 0xEA}, ".ZIP", true, ".ARJ"},  // an ARJ archive named .ZIP
      {{0x60, 0x00}, ".ARJ", true, ".ARJ"},
      {{0x60}, ".LZH", true, ".LZH"},        // a short file matches nothing after byte 1
      {{'Z', 'O', 'O'}, ".ARC", true, ".ZOO"},
      {{'Z', 'O', 'X'}, ".ZIP", true, ".ZIP"},  // stays: the ZIP reader will refuse it
      {{0x21, 0x00, '-', 'l', 'h', '5'}, ".ZIP", true, ".LZH"},
      {{0x21, 0x00, '-', 'l', 'z'}, ".LZH", false, ".LZH"},
      {{'M', 'Z'}, ".ARC", false, ".ARC"},
      {{}, ".ZIP", false, ".ZIP"},
  };
  for (const Case& c : cases) {
    std::string extension = c.extensionBefore;
    EXPECT_EQ(ClassifyArchive(c.bytes.data(), c.bytes.size(), extension), c.archive)
        << c.extensionBefore << " " << c.bytes.size();
    EXPECT_EQ(extension, c.extensionAfter);
  }
}

}  // namespace
}  // namespace karto
