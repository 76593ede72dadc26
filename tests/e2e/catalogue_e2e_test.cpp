// The real karto in tmux: a catalogue created through the Datei menu, opened again
// after a new start, and its files on disk as the record engine's check sees them.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/karto_fixture.h"

namespace {

using namespace karto_e2e;

TEST_F(KartoTest, ACreatedCatalogueOpensAgainAfterANewStart) {
  fs::create_directories(root_ / "c" / "KAT");
  TmuxSession& s = StartDesktop();
  ASSERT_TRUE(s.WaitForRow(24, StatusRow("Keine", 0, 0))) << s.Dump();
  CreateCatalogue("C:\\KAT\\TEST");
  ASSERT_TRUE(s.WaitForRow(24, StatusRow("TEST", 0, 0))) << s.Dump();
  ASSERT_EQ(Quit(), 0);

  const fs::path directory = root_ / "c" / "KAT";
  for (const char* extension : {"DSD", "DSI", "DFD", "DFI"})
    EXPECT_TRUE(fs::is_regular_file(directory / (std::string("TEST.") + extension))) << extension;

  TmuxSession& again = StartDesktop();
  ASSERT_TRUE(again.WaitForRow(24, StatusRow("Keine", 0, 0))) << again.Dump();
  OpenCatalogue("C:\\KAT\\TEST");
  ASSERT_TRUE(again.WaitForRow(24, StatusRow("TEST", 0, 0))) << again.Dump();
  ASSERT_EQ(Quit(), 0);

  for (const char* dataFile : {"TEST.DSD", "TEST.DFD"}) {
    const CheckResult check = CheckStructure(directory / dataFile);
    EXPECT_EQ(check.status, 0) << dataFile << "\n" << check.output;
    EXPECT_NE(check.output.find("sound"), std::string::npos) << check.output;
  }
}

// Opening asks for files that are there: a missing catalogue or a missing index
// is reported, and the desktop stays without a catalogue.
TEST_F(KartoTest, OpeningAMissingOrIncompleteCatalogueIsRefused) {
  fs::create_directories(root_ / "c" / "KAT");
  TmuxSession& first = StartDesktop();
  CreateCatalogue("C:\\KAT\\HALB");
  ASSERT_TRUE(first.WaitForRow(24, StatusRow("HALB", 0, 0))) << first.Dump();
  ASSERT_EQ(Quit(), 0);
  fs::remove(root_ / "c" / "KAT" / "HALB.DFI");

  const struct {
    const char* name;
    const char* message;  // CP437
  } cases[] = {
      {"C:\\KAT\\NIX", "Datei nicht gefunden!"},
      {"C:\\KAT\\HALB", "Indexdatei defekt oder nicht gefunden!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession& s = StartDesktop();
    OpenCatalogue(c.name);
    ASSERT_TRUE(s.WaitFor(c.message)) << s.Dump();
    const std::string message = s.Rows().at(25);
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitForChange(25, message)) << s.Dump();
    // Back in the Datei pull-down, which ESC closes.
    ASSERT_TRUE(s.WaitFor("Anlegen")) << s.Dump();
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
    EXPECT_TRUE(s.WaitForRow(24, StatusRow("Keine", 0, 0))) << s.Dump();
    EXPECT_EQ(Quit(), 0);
  }
  EXPECT_FALSE(fs::exists(root_ / "c" / "KAT" / "NIX.DSD"));
}

}  // namespace
