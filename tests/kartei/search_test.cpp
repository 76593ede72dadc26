// kartei suchen: names by the mask "Dateisuche" takes, text in descriptions and
// user fields found as a part of a word with letters folded as type-ahead folds.
#include "platform/cp437.h"
#include "tests/kartei/kartei_fixture.h"

namespace karto {
namespace {

using namespace cp437_literals;
using testing::KarteiTest;
using testing::Outcome;

class KarteiSearch : public KarteiTest {
 protected:
  void SetUp() override {
    KarteiTest::SetUp();
    MakeCatalogue("KAT",
                  {Disk("SPIELE", 1, {"Firma", "Strategiespiele", "", ""}),
                   Disk("TEXTE", 2, {"", "", "", std::string("Büro"_cp)})},
                  {File("SPIELE", "\\", "TETRIS", "EXE", "Klotzspiel"),
                   File("SPIELE", "\\DOC", "README", "TXT"),
                   File("TEXTE", "\\", "BRIEF", "TXT", std::string("Über den Umzug"_cp)),
                   File("TEXTE", "\\", "README", "", "Lies mich"),
                   File("TEXTE", "\\", "PAC", "COM", "", "ARC.ZIP")});
  }

  // The names (diskette:NAME.EXT) of the CSV rows a search printed.
  static std::vector<std::string> Found(const std::string& csv) {
    std::vector<std::string> names;
    std::size_t at = csv.find("\r\n");  // after the header
    while (at != std::string::npos && at + 2 < csv.size()) {
      const std::size_t end = csv.find("\r\n", at + 2);
      const std::string line = csv.substr(at + 2, end - at - 2);
      std::vector<std::string> fields;
      for (std::size_t from = 0;;) {
        const std::size_t comma = line.find(',', from);
        fields.push_back(line.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      names.push_back(fields[0] + ":" + fields[2] + (fields[3].empty() ? "" : "." + fields[3]));
      at = end;
    }
    return names;
  }
};

TEST_F(KarteiSearch, ByMaskAndByText) {
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> found;
  } cases[] = {
      {{"-m", "*.TXT"}, {"SPIELE:README.TXT", "TEXTE:BRIEF.TXT"}},
      {{"-m", "readme"}, {"SPIELE:README.TXT", "TEXTE:README"}},  // a mask without "." is NAME.*
      {{"-m", "?E*.E*"}, {"SPIELE:TETRIS.EXE"}},
      {{"-m", "PAC.COM"}, {"TEXTE:PAC.COM"}},  // archive members are found too
      {{"-m", "C:\\SPIELE\\*.EXE"}, {"SPIELE:TETRIS.EXE"}},  // the directory part is dropped
      {{"-t", "SPIEL"}, {"SPIELE:TETRIS.EXE", "SPIELE:README.TXT"}},  // a user field of SPIELE
      {{"-t", "otz"}, {"SPIELE:TETRIS.EXE"}},  // a part of a word, folded
      {{"-t", "über"}, {"TEXTE:BRIEF.TXT"}},    // ü folds to Ü
      {{"-t", "büro"}, {"TEXTE:BRIEF.TXT", "TEXTE:README", "TEXTE:PAC.COM"}},
      {{"-t", "lies", "-m", "*.TXT"}, {}},  // both must hold
      {{"--text", "lies", "--mask", "*.*"}, {"TEXTE:README"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"suchen", "--csv"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("KAT");
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exitCode, c.found.empty() ? 1 : 0) << c.options[1] << outcome.err;
    EXPECT_EQ(Found(outcome.out), c.found) << c.options[1];
    EXPECT_NE(outcome.err.find(std::to_string(c.found.size()) + " Dateien gefunden"),
              std::string::npos) << outcome.err;
  }
}

TEST_F(KarteiSearch, LinesNameDisketteAndPath) {
  const Outcome outcome = Run({"search", "-m", "*.txt", "KAT"});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            "SPIELE      \\DOC\\README.TXT      12345 12.03.94 13:45\n"
            "TEXTE       \\BRIEF.TXT      12345 12.03.94 13:45  Über den Umzug\n");
}

TEST_F(KarteiSearch, AnInvalidMaskIsRefused) {
  for (const auto& mask : {"A.B.C", "BAD|NAME", "X:\\*.*", "\\ZU_LANGES_VERZ\\*.*"}) {
    const Outcome outcome = Run({"suchen", "-m", mask, "KAT"});
    EXPECT_EQ(outcome.exitCode, 2) << mask;
    EXPECT_NE(outcome.err.find("Ungültiger Dateiname!"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
}

}  // namespace
}  // namespace karto
