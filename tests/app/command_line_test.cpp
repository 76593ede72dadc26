// The command line: -M, -S directory, and the refusals with the usage text.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/cp437.h"
#include "platform/directory_drive.h"
#include "platform/dos.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace cp437_literals;

namespace {

// Drive C: is a temporary directory with TEMP and a path of exactly 66 characters.
class CommandLineTest : public testing::Test {
 protected:
  void SetUp() override {
    // An empty path would make root_ relative, and the directories below would then be created in
    // the working directory of the test run.
    ASSERT_FALSE(temp_.path().empty());
    fs::create_directories(root_ / "temp");
    fs::path deep = root_;
    // Seven nested directories of eight letters each, aaaaaaaa to gggggggg. They must match
    // DeepPath, because the 66-character case expects this directory to be found.
    for (char c = 'a'; c <= 'g'; ++c) deep /= std::string(8, c);
    fs::create_directories(deep);
    // Drives count from 0 for A:, so 2 is C:, the drive that the paths in the cases name.
    dos::MountDrive(2, dos::MakeDirectoryDrive(root_.string()));
  }
  // The mounted drive lives outside the fixture. It is removed here, before temp_ is destroyed
  // with the fixture object.
  void TearDown() override { dos::UnmountAllDrives(); }
  karto::testing::TempDir temp_{"command_line"};
  // Declared after temp_, because members are initialised in declaration order and this one reads
  // temp_.path().
  const fs::path root_ = temp_.path();
};

// The whole console output of a refused parameter: first the line naming it, then the usage text.
// The caller passes the spelling the program should print, so "-d" stays lower case while a path
// is given in upper case.
std::vector<std::string> Refusal(const std::string& parameter) {
  std::vector<std::string> lines{parameter + std::string(" ist ein ungültiger Parameter"_cp)};
  for (const std::string& line : karto::UsageLines()) lines.push_back(line);
  return lines;
}

// "C:\AAAAAAAA\...\GGGGGGGG\" is 66 characters.
std::string DeepPath(bool lower) {
  // Length: 2 for the drive, 7 times 9 for a backslash and eight letters, 1 for the closing
  // backslash, together 66.
  std::string path = "C:";
  for (char c = 'a'; c <= 'g'; ++c)
    path += "\\" + std::string(8, lower ? c : static_cast<char>(c - 32));
  return path + "\\";
}

TEST(UsageText, ReadsAsTheProgramPrintsIt) {
  // "-S Pfadname = " has 14 characters, so the continuation lines start under the text after the
  // equals sign.
  const std::string indent(14, ' ');
  const std::vector<std::string> expected = {
      "",
      "Aufruf: KRATO [-Parameter [-Parameter]]",
      "",
      std::string("Gültige Parameter sind:"_cp),
      "",
      "-M = Monochrome Bildschirmdarstellung",
      "",
      std::string("-S Pfadname = Pfadname wird für die Swapdatei beim"_cp),
      indent + std::string("vorübergehenden Ausstieg ins Betriebssystem"_cp),
      indent + std::string("verwendet. Es muß ein bereits existierender"_cp),
      indent + "Pfadname angegeben werden!"};
  EXPECT_EQ(karto::UsageLines(), expected);
}

struct Case {
  const char* name;
  std::vector<std::string> parameters;
  bool monochrome;
  std::optional<std::string> swap;
  std::vector<std::string> lines;  // empty: the program goes on
  // Last and with a default, so that only the rows using -K need to give it.
  std::optional<std::string> catalogue = std::nullopt;
};

TEST_F(CommandLineTest, EvaluatesEveryParameterAsDocumented) {
  // The two length cases stand just at and just over the limit, so they mean something only if
  // this path has exactly 66 characters.
  ASSERT_EQ(DeepPath(false).size(), 66u);
  // A directory gains a closing backslash ("c:\temp" becomes "C:\TEMP\"), a bare drive does not.
  // With -D, -M, -M the first -M is taken as the file name and only the second switches to
  // monochrome. The path of 67 characters does not exist either, yet the refusal is expected and
  // not the message about a missing directory.
  const Case cases[] = {
      {"none", {}, false, std::nullopt, {}},
      {"-m", {"-m"}, true, std::nullopt, {}},
      {"/M", {"/M"}, true, std::nullopt, {}},
      {"-Mono", {"-Mono"}, true, std::nullopt, {}},
      {"plain words and lone dashes are ignored", {"X", "-", "/", "mono"}, false, std::nullopt, {}},
      {"-S existing", {"-S", "c:\\temp"}, false, "C:\\TEMP\\", {}},
      {"-s with backslash", {"-s", "C:\\TEMP\\"}, false, "C:\\TEMP\\", {}},
      {"-S drive only", {"/S", "c:"}, false, "C:", {}},
      {"-M and -S", {"-S", "c:\\temp", "-M"}, true, "C:\\TEMP\\", {}},
      {"-D takes its file", {"-D", "-M", "-M"}, true, std::nullopt, {}},
      {"-D last", {"-M", "-d"}, false, std::nullopt, Refusal("-d")},
      {"-K takes its name", {"-K", "-M"}, false, std::nullopt, {}, "-M"},
      {"-k as typed, the last counts", {"-k", "a:alt", "/Katalog", "c:\\kat\\demo"}, false, std::nullopt, {},
       "c:\\kat\\demo"},
      {"-K last", {"-M", "-K"}, false, std::nullopt, Refusal("-K")},
      {"66 characters", {"-S", DeepPath(true)}, false, DeepPath(false), {}},
      {"67 characters",
       {"-S", DeepPath(true) + "h"},
       false,
       std::nullopt,
       Refusal(DeepPath(false) + "H")},
      {"-S last", {"-M", "-S"}, false, std::nullopt, Refusal("-S")},
      {"-s last as typed", {"-s"}, false, std::nullopt, Refusal("-s")},
      {"-X", {"-X"}, false, std::nullopt, Refusal("-X")},
      {"-X after -M", {"-M", "-Xyz"}, false, std::nullopt, Refusal("-Xyz")},
      {"missing directory",
       {"-S", "c:\\nix"},
       false,
       std::nullopt,
       {std::string("Verzeichnis »C:\\NIX\\« nicht gefunden!"_cp)}},
      {"umlauts upper-cased",
       {"-S", "c:\\m\x84rz"},
       false,
       std::nullopt,
       {std::string("Verzeichnis »C:\\M"_cp) + "\x8E" + std::string("RZ\\« nicht gefunden!"_cp)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const karto::CommandLine result = karto::ParseCommandLine(c.parameters);
    EXPECT_EQ(result.endProgram, !c.lines.empty());
    EXPECT_EQ(result.consoleLines, c.lines);
    // The settings count only when the program goes on. The rows that end it, such as -M followed
    // by -d, carry placeholder values for them that are not compared.
    if (c.lines.empty()) {
      EXPECT_EQ(result.monochrome, c.monochrome);
      EXPECT_EQ(result.swapDirectory, c.swap);
      EXPECT_EQ(result.catalogue, c.catalogue);
    }
  }
}

// The drive map's file is looked for before the drives exist, by the same rules:
// -S, -D and -K each take the next parameter, the last -D counts.
TEST(DriveMapOption, IsTheParameterAfterTheLastD) {
  const struct {
    std::vector<std::string> parameters;
    std::optional<std::string> file;
  } cases[] = {{{}, std::nullopt},
               {{"-D", "eigene.drv"}, "eigene.drv"},
               {{"/dateien", "a b/ä.drv", "-M"}, "a b/ä.drv"},
               {{"-d", "a", "-D", "b"}, "b"},
               {{"-S", "-D", "x"}, std::nullopt},
               {{"-K", "-D", "x"}, std::nullopt},
               {{"-M", "-D"}, std::nullopt},
               {{"D", "x"}, std::nullopt}};
  // The number shown on a failure is the row's parameter count, not its position in the table.
  for (const auto& c : cases) EXPECT_EQ(karto::DriveMapOption(c.parameters), c.file) << c.parameters.size();
}

}  // namespace
