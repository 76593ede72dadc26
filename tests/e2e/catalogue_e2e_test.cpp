// The real karto in tmux: a catalogue created through the Datei menu, opened again
// after a new start, and its files on disk as the record engine's check sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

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

// Opening a catalogue that is missing, incomplete or damaged is reported and
// changes nothing: the desktop stays without a catalogue, the files stay as
// they were.
TEST_F(KartoTest, OpeningAMissingIncompleteOrDamagedCatalogueIsRefused) {
  const fs::path directory = root_ / "c" / "KAT";
  fs::create_directories(directory);
  TmuxSession& first = StartDesktop();
  for (const char* name : {"HALB", "FALSCH", "KAPUTT"}) {
    CreateCatalogue(std::string("C:\\KAT\\") + name);
    ASSERT_TRUE(first.WaitForRow(24, StatusRow(name, 0, 0))) << first.Dump();
  }
  ASSERT_EQ(Quit(), 0);
  fs::remove(directory / "HALB.DFI");
  // The file table where the diskette table belongs: sound files of the wrong kind.
  for (const char* extension : {"D", "I"})
    fs::copy_file(directory / (std::string("FALSCH.DF") + extension),
                  directory / (std::string("FALSCH.DS") + extension),
                  fs::copy_options::overwrite_existing);
  const std::uintmax_t size = fs::file_size(directory / "KAPUTT.DSD");
  std::ofstream(directory / "KAPUTT.DSD", std::ios::binary) << std::string(size, '\xFF');

  std::map<fs::path, std::string> before;
  for (const auto& entry : fs::directory_iterator(directory))
    before[entry.path()] = ReadFile(entry.path());

  // A table the engine cannot open lets the user correct the name: the
  // file-name dialog comes back, and ESC leaves it.
  const struct {
    const char* name;
    const char* message;  // CP437
    bool asksAgain;
  } cases[] = {
      {"C:\\KAT\\NIX", "Datei nicht gefunden!", false},
      {"C:\\KAT\\HALB", "Indexdatei defekt oder nicht gefunden!", false},
      {"C:\\KAT\\FALSCH", "Falsches Dateiformat oder Datei defekt!", false},
      {"C:\\KAT\\KAPUTT", "Datendatei defekt!", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession& s = StartDesktop();
    OpenCatalogue(c.name);
    ASSERT_TRUE(s.WaitFor(c.message)) << s.Dump();
    const std::string message = s.Rows().at(25);
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitForChange(25, message)) << s.Dump();
    if (c.asksAgain) {
      ASSERT_TRUE(s.WaitFor("Dateiname:")) << s.Dump();
      s.Keys("Escape");
      ASSERT_TRUE(tmux_support::Poll(20, [&] {
        return s.Dump().find("Dateiname:") == std::string::npos;
      })) << s.Dump();
    }
    // Back in the Datei pull-down, which ESC closes.
    ASSERT_TRUE(s.WaitFor("Anlegen")) << s.Dump();
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitForRow(3, std::string(80, '\xB1'))) << s.Dump();
    EXPECT_TRUE(s.WaitForRow(24, StatusRow("Keine", 0, 0))) << s.Dump();
    EXPECT_EQ(Quit(), 0);
  }
  std::map<fs::path, std::string> after;
  for (const auto& entry : fs::directory_iterator(directory))
    after[entry.path()] = ReadFile(entry.path());
  EXPECT_TRUE(before == after);
}

// Two KARTOs on one catalogue: while the first holds it, the second is refused
// with the reason on the message line and shows no catalogue; once the first has
// ended, the second opens it.
TEST_F(KartoTest, ASecondKartoIsRefusedTheCatalogueTheFirstHolds) {
  fs::create_directories(root_ / "c" / "KAT");
  StartDesktop();
  CreateCatalogue("C:\\KAT\\TEST");
  ASSERT_TRUE(session_->WaitForRow(24, StatusRow("TEST", 0, 0))) << session_->Dump();
  std::unique_ptr<TmuxSession> first = std::move(session_);

  TmuxSession& second = StartDesktop();
  OpenCatalogue("C:\\KAT\\TEST");
  ASSERT_TRUE(second.WaitFor("Datei wird von einem anderen Programm benutzt!")) << second.Dump();
  second.Keys("Enter");
  ASSERT_TRUE(second.WaitFor("Dateiname:")) << second.Dump();
  second.Keys("Escape");
  ASSERT_TRUE(second.WaitForRow(24, StatusRow("Keine", 0, 0))) << second.Dump();

  std::swap(first, session_);
  ASSERT_EQ(Quit(), 0);
  std::swap(first, session_);
  OpenCatalogue("C:\\KAT\\TEST");
  ASSERT_TRUE(second.WaitForRow(24, StatusRow("TEST", 0, 0))) << second.Dump();
  ASSERT_EQ(Quit(), 0);
}

}  // namespace
