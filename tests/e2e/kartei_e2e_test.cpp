// kartei beside a real karto in tmux: while karto holds a catalogue open, a batch
// read-in into it is refused with the writer's message and exit status 2 and
// changes nothing, and export and search, readers, say that a writer is at work
// and write nothing; once karto has closed it, all three work on it again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/karto_fixture.h"

namespace {

using namespace karto_e2e;

class KarteiBesideKarto : public DemoDisketteTest {
 protected:
  struct Ran {
    int status = -1;
    std::string out, err;
  };

  // kartei with these arguments (quoted here), run in the work folder with KARTO's home.
  Ran Kartei(const std::vector<std::string>& arguments) {
    const fs::path out = root_ / "kartei.out", err = root_ / "kartei.err";
    std::string line = "cd " + tmux_support::Quote((root_ / "work").string()) +
                       " && KARTO_HOME=" + tmux_support::Quote(home_.string()) + " " + KARTEI_EXECUTABLE;
    for (const std::string& argument : arguments) line += " " + tmux_support::Quote(argument);
    line += " >" + tmux_support::Quote(out.string()) + " 2>" + tmux_support::Quote(err.string());
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
  }

  std::string Catalogue() const { return (root_ / "c" / "KAT" / "SAMMLUNG").string(); }
};

TEST_F(KarteiBesideKarto, ASecondWriterIsRefusedAndReadersToldWhileKartoHoldsTheCatalogue) {
  const Ran first = Kartei({"einlesen", "--anlegen", Catalogue(), image_.string()});
  ASSERT_EQ(first.status, 0) << first.err;
  const Ran before = Kartei({"ausgeben", Catalogue()});
  ASSERT_EQ(before.status, 0) << before.err;
  ASSERT_GT(before.out.size(), 200u);

  TmuxSession& s = StartDesktop("-K 'C:\\KAT\\SAMMLUNG'");
  ASSERT_TRUE(s.WaitFor("Aktive Datei: SAMMLUNG")) << s.Dump();

  const std::string refused = "Datei wird von einem anderen Programm benutzt!";
  const Ran writer = Kartei({"einlesen", "--neu-einlesen", Catalogue(), image_.string()});
  EXPECT_EQ(writer.status, 2) << writer.err;
  EXPECT_NE(writer.err.find(refused), std::string::npos) << writer.err;
  EXPECT_EQ(writer.err.find("eingelesen,"), std::string::npos) << "no summary of a run that did not start";
  const std::vector<std::vector<std::string>> readers = {{"ausgeben", Catalogue()},
                                                         {"suchen", "-m", "*.*", Catalogue()}};
  for (const std::vector<std::string>& reader : readers) {
    SCOPED_TRACE(reader[0]);
    const Ran ran = Kartei(reader);
    EXPECT_EQ(ran.status, 2) << ran.err;
    EXPECT_NE(ran.err.find(refused), std::string::npos) << ran.err;
    EXPECT_EQ(ran.out, "");
  }
  ASSERT_EQ(Quit(), 0);

  // karto's end lets the catalogue go: the readers see it as it was before.
  const Ran after = Kartei({"ausgeben", Catalogue()});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.out, before.out);
  const Ran found = Kartei({"suchen", "-m", "*.*", Catalogue()});
  EXPECT_EQ(found.status, 0) << found.err;
  const Ran again = Kartei({"einlesen", "--neu-einlesen", Catalogue(), image_.string()});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("1 eingelesen, 0 übersprungen, 0 fehlerhaft"), std::string::npos) << again.err;
}

}  // namespace
