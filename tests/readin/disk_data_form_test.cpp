// The diskette-data form: which line is which user field, moving between the
// lines, and the values remembered for the next diskette.
#include "readin/read_in.h"
#include "readin/read_in_state.h"
#include "tests/readin/read_in_fixture.h"

namespace karto {
namespace {

using testing::kF2Key;
constexpr screen::BiosKey kPgUp = screen::MakeKey(73, 0);
constexpr screen::BiosKey kPgDn = screen::MakeKey(81, 0);

class DiskDataForm : public testing::ReadInTest {
 protected:
  void SetUp() override {
    ReadInTest::SetUp();
    ReadIn().rememberedUserFields = {};
  }
};

TEST_F(DiskDataForm, LinesAreFieldsFourOneTwoThreeAndEnterTrims) {
  screen_->Type("Box 7");
  screen_->Key(screen::kBiosEnter);       // row 13, field 4, on to row 14
  screen_->Type("  Firma X  ");
  screen_->Key(screen::kBiosEnter);       // trimmed, on to row 15
  screen_->Type("Prod");
  screen_->Keys({screen::kBiosDown, screen::kBiosUp, screen::kBiosUp, screen::kBiosUp});  // row 16, back to 15, 14, 13
  screen_->Keys({screen::kBiosUp});       // from row 13 round to row 16
  screen_->Type("Nr. 1");
  screen_->Keys({kPgUp, kPgDn, kF2Key});
  DiskRecord record;
  ASSERT_TRUE(EditDiskData(record));
  EXPECT_EQ(screen_->KeysLeft(), 0u);
  EXPECT_EQ(record.userField4, "Box 7");
  EXPECT_EQ(record.userField1, "Firma X");
  EXPECT_EQ(record.userField2, "Prod");
  EXPECT_EQ(record.userField3, "Nr. 1");
  const auto& form = screen_->waits.front();
  EXPECT_EQ(form.Row(13).substr(4, 12), "Box        :");
  EXPECT_EQ(form.Row(14).substr(4, 12), "Firma      :");
  EXPECT_EQ(form.Row(16).substr(4, 12), "Diskette   :");

  // The next diskette starts with these values; ESC leaves them as they are.
  screen_->Keys({screen::kBiosEscape});
  DiskRecord cancelled;
  EXPECT_FALSE(EditDiskData(cancelled));
  EXPECT_EQ(cancelled.userField1, "");
  EXPECT_NE(screen_->waits.back().Row(14).find("Firma X"), std::string::npos);
  EXPECT_EQ(ReadIn().rememberedUserFields[0], "Firma X");
  EXPECT_EQ(ReadIn().rememberedUserFields[3], "Box 7");
}

// After the first diskette the form offers the values remembered from it; the
// first letter typed into any field replaces that field's whole text.
TEST_F(DiskDataForm, FirstLetterReplacesTheRememberedTextInEveryField) {
  ReadIn().rememberedUserFields = {"Acme", "Werkzeug", "Disk 1/6", "Box 7"};
  screen_->Type("Box 8");                 // row 13, field 4
  screen_->Key(screen::kBiosEnter);
  screen_->Key(screen::kBiosEnter);       // row 14, field 1 kept
  screen_->Type("Spiele");                // row 15, field 2
  screen_->Key(screen::kBiosEnter);
  screen_->Type("Disk 2/6");              // row 16, field 3
  screen_->Key(kF2Key);
  DiskRecord record;
  ASSERT_TRUE(EditDiskData(record));
  EXPECT_EQ(record.userField4, "Box 8");
  EXPECT_EQ(record.userField1, "Acme");
  EXPECT_EQ(record.userField2, "Spiele");
  EXPECT_EQ(record.userField3, "Disk 2/6");
}

}  // namespace
}  // namespace karto
