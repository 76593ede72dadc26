// Deleting a diskette removes only its name key, so DiskSortIndex keeps entries that
// name the freed record until the next sort refills it: the structure check counts
// them as a note on a working index, and as damage anywhere else.
#include "browse/sort_orders.h"
#include "engine/structure_check.h"
#include "tests/browse/browse_fixture.h"

namespace karto {
namespace {

using testing::BrowseTest;

TEST_F(BrowseTest, StaleWorkingIndexEntriesAreANoteNotDamage) {
  int32_t doomed = 0;
  for (const char* name : {"EINS", "ZWEI", "DREI"}) {
    const int32_t number = AddDisk(Disk(name));
    if (std::string(name) == "ZWEI") doomed = number;
  }
  ASSERT_TRUE(SortDisks(kDiskByCapacity));
  ASSERT_TRUE(DeleteDiskRecord("ZWEI", doomed));
  CloseCatalogue();
  const int working[] = {kDiskSortIndex};
  const StructureReport report =
      CheckRecordFilePair("C:\\KATALOG.DSD", "C:\\KATALOG.DSI", working);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  ASSERT_EQ(report.notes.size(), 1u);
  EXPECT_NE(report.notes[0].find("index 2: 1 entries"), std::string::npos) << report.notes[0];
  EXPECT_FALSE(CheckRecordFilePair("C:\\KATALOG.DSD", "C:\\KATALOG.DSI").empty())
      << "an index not named working still reports the entry";
}

}  // namespace
}  // namespace karto
