/*
 * Checks how a raw port status becomes the reason in brackets and how CheckPrinterReady acts on
 * the target given to dos::SetPrinterTarget. The target outlives a test, so TearDown clears it;
 * the message is read from the snapshot taken at the key wait.
 */
#include <string>

#include "platform/printer.h"
#include "screen_fixture.h"
#include "tests/support/temp_dir.h"
#include "ui/printer_ready.h"
#include "ui/text.h"

using namespace karto;

namespace {

TEST(PrinterReasonTest, ReasonsByPortStatus) {
  struct Case {
    uint8_t portStatus;  // (status AND F8h) XOR 48h gives the value named in the comment
    const char* reason;
  };
  const Case cases[] = {
      {0x58, "(OFFLINE ?)"},        // 10h
      {0x50, "(OFFLINE ?)"},        // 18h
      {0x57, "(OFFLINE ?)"},        // 18h: the low three bits do not count
      {0x80, "(Ausgeschaltet ?)"},  // C8h
      {0x70, "(Kein Papier ?)"},    // 38h
      {0x48, ""},                   // 00h
      {0xD8, ""},                   // 90h
  };
  // The cast prints the status as a number; a uint8_t would be streamed as a character.
  for (const Case& c : cases) EXPECT_EQ(PrinterNotReadyReason(c.portStatus), c.reason) << int(c.portStatus);
}

class PrinterReadyTest : public ScreenTest {
 protected:
  void TearDown() override {
    dos::SetPrinterTarget(std::nullopt);
    ScreenTest::TearDown();
  }
};

TEST_F(PrinterReadyTest, MissingPrinterIsReportedAsOffline) {
  dos::SetPrinterTarget(std::nullopt);
  keys->PushWhenWaiting(screen::kBiosEnter);
  EXPECT_FALSE(CheckPrinterReady());
  // 69 padded cells and the 11 of the key prompt fill the 80 columns.
  EXPECT_EQ(RowOf(Shown(), 25), PadRight("  Drucker nicht bereit! (OFFLINE ?)", 69) + "<Taste>    ");
  EXPECT_EQ(Shown().Attr(3, 25), Attr(attrError));
}

TEST_F(PrinterReadyTest, PrinterFileIsReadyWithoutAMessage) {
  const karto::testing::TempDir dir("karto-ui");
  ASSERT_FALSE(dir.path().empty());
  dos::SetPrinterTarget(dir / "lpt1.out");
  EXPECT_TRUE(CheckPrinterReady());
  EXPECT_TRUE(keys->shown.empty());
  // dir is destroyed at the end of this body, before TearDown runs, so the target must let go of
  // its path here.
  dos::SetPrinterTarget(std::nullopt);
}

}  // namespace
