// The texts the cards show for a diskette: its summary within the card's field.
#include "browse/card_text.h"

#include <gtest/gtest.h>

namespace karto {
namespace {

// Kilobytes are rounded down: 1457664 / 1024 is 1423.5 and shows as 1.423. The second row fills
// the 40 columns exactly, so a fifth digit in the file count would need 41; the third row gives up
// the blanks around the strokes and comes to 37.
TEST(DiskSummary, FitsItsFieldAndAlwaysEndsWithTheFreeSpace) {
  const struct {
    const char* what;
    int32_t files, capacity, freeBytes;
    std::string expected;
  } cases[] = {
      {"a diskette", 12, 1457664, 728832, "12 Dat. / 1.423 KB / 711 KB frei"},
      {"a directory drive: the thousands unmarked", 1234, 2147483647, 2146074624,
       "1234 Dat. / 2097151 KB / 2095776 KB frei"},
      {"and with many files, no blanks around the strokes", 65535, 2147483647, 2146074624,
       "65535 Dat./2097151 KB/2095776 KB frei"},
  };
  for (const auto& c : cases) {
    DiskRecord disk;
    disk.fileCount = static_cast<uint16_t>(c.files);
    disk.capacity = c.capacity;
    disk.freeBytes = c.freeBytes;
    const std::string shown = DiskSummaryText(disk, 40);
    EXPECT_EQ(shown, c.expected) << c.what;
    EXPECT_LE(shown.size(), 40u) << c.what;
  }
}

}  // namespace
}  // namespace karto
