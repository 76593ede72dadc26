// The help compiler as the build runs it: sources in, KARTO.HLP or a clear refusal out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/cp437.h"
#include "tests/support/temp_dir.h"
#include "ui/help_viewer.h"

namespace fs = std::filesystem;
using namespace cp437_literals;

namespace {

// Writes small help sources into a temporary directory, runs the helpc program on them through the
// shell and checks the messages and the records of OUT.HLP. Compile has to come before Output or
// any look at output_, and each run replaces the messages of the one before. A separate test at
// the end reads the KARTO.HLP that the build produced and needs no compiler run.
class HelpCompilerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
  }

  // The unnamed stream is closed at the end of its statement, so the text is on disk before the
  // compiler starts. Using a name again replaces the earlier source.
  std::string Source(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // Runs the compiler; returns its exit status and leaves its messages in output_.
  int Compile(const std::string& sources) {
    // The shell splits the sources at blanks, which lets a caller join several paths into one
    // string. Errors are sent into the same pipe as normal output, so output_ holds both.
    const std::string command = std::string(KARTO_BINARY_DIR) + "/tools/helpc/helpc " +
                                (dir_ / "OUT.HLP").string() + " " + sources + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    output_.clear();
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output_ += buffer;
    // Waits for the compiler to end, so OUT.HLP can be read afterwards. The result is a wait
    // status, in which exit code 1 is 256 on Linux; compare it only with 0.
    return pclose(pipe);
  }

  std::string Output() const {
    std::ifstream in(dir_ / "OUT.HLP", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // A record is a length byte followed by the text, with the rest unused. The cast keeps lengths
  // above 127 from turning negative. A record number beyond the end of the file makes substr
  // throw.
  static std::string RecordText(const std::string& file, std::size_t record) {
    const std::string bytes = file.substr(record * karto::kHelpRecordSize, karto::kHelpRecordSize);
    return bytes.substr(1, static_cast<unsigned char>(bytes[0]));
  }

  static std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "Zeile " + std::to_string(i) + "\n";
    return text;
  }

  karto::testing::TempDir temp_{"helpc_test"};
  // Must stay below temp_: members are initialised in the order of declaration, and this one reads
  // temp_.
  const fs::path dir_ = temp_.path();
  std::string output_;
};

TEST_F(HelpCompilerTest, PlacesEveryPageAtItsRecordInCp437) {
  const std::string a = Source("a.txt", "\n=== 45 Menüleiste\n@Überschrift\nText für F1\n\n\n");
  const std::string b = Source("b.txt", "=== 31\nPalette\n=== 68\n" + Lines(20));
  // Context 45 is passed before 31, yet its page must land at the higher record: the context
  // decides the place, not the order of the sources.
  ASSERT_EQ(Compile(a + " " + b), 0) << output_;
  const std::string file = Output();
  ASSERT_EQ(file.size() % karto::kHelpRecordSize, 0u);
  // Context 45 begins at record 482; the blank lines after its text are not part of it.
  EXPECT_EQ(RecordText(file, 482), "@Überschrift"_cp);
  EXPECT_EQ(RecordText(file, 483), "Text für F1"_cp);
  EXPECT_EQ(RecordText(file, 484), "#");
  EXPECT_EQ(RecordText(file, 329), "Palette");
  EXPECT_EQ(RecordText(file, 330), "#");
  // The last context may use all 20 lines; the file ends with its end marker.
  EXPECT_EQ(RecordText(file, 733), "Zeile 1");
  EXPECT_EQ(RecordText(file, 753), "#");
  // Context 68 fills records 733 to 752 with its 20 lines and has its marker in 753, which makes
  // 754 records.
  EXPECT_EQ(file.size(), 754 * karto::kHelpRecordSize);
}

TEST_F(HelpCompilerTest, ContextsWithoutSourceStillEndTheirPage) {
  ASSERT_EQ(Compile(Source("a.txt", "=== 45\nText\n")), 0) << output_;
  const std::string file = Output();
  for (int context = 1; context < karto::kHelpContexts; ++context) {
    bool ended = false;
    // The bound is inclusive because a full page has its end marker one record after its last
    // line.
    for (int i = 0; i <= karto::kHelpPageMax && !ended; ++i)
      ended = RecordText(file, karto::helpIndex[context] + 1u + i).starts_with('#');
    EXPECT_TRUE(ended) << "context " << context;
  }
}

// One source that must be refused. The name only labels the trace; the text is always written to
// bad.txt, the file the messages then name.
struct BadSource {
  const char* name;
  std::string text;
  std::string expected;  // part of the message
};

TEST_F(HelpCompilerTest, RefusesBrokenSourcesNamingFileLineAndContext) {
  // Page length has two limits: 20 lines for any context, and the room before the next page.
  // Context 31 has room for 4 lines, so 5 are refused although they are well under 20.
  const BadSource cases[] = {
      {"too_long", "=== 21\n" + Lines(21), "bad.txt:1: context 21: page has 21 lines, at most 20"},
      {"overruns_next", "=== 31\n" + Lines(5),
       "context 31: page has 5 lines and runs into the next page; it has room for 4"},
      {"wide_line", "=== 45\n" + std::string(79, 'x') + "\n",
       "bad.txt:2: context 45: line has 79 characters"},
      {"not_cp437", "=== 45\nPreis in €\n",
       "bad.txt:2: context 45: character \"€\" is not in code page 437"},
      {"end_marker", "=== 45\n#mehr\n", "bad.txt:2: context 45: a line beginning with \"#\""},
      {"no_context", "=== Datei\nText\n", "bad.txt:1: \"=== Datei\" does not name a help context"},
      {"context_zero", "=== 0\nText\n", "does not name a help context 1..68"},
      {"twice", "=== 45\nA\n=== 45\nB\n", "bad.txt:3: context 45: page already given at"},
      {"stray_text", "Vorwort\n=== 45\nA\n", "bad.txt:1: text before the first"},
  };
  for (const BadSource& c : cases) {
    SCOPED_TRACE(c.name);
    // A file left by an earlier case would otherwise be blamed on this one.
    fs::remove(dir_ / "OUT.HLP");
    EXPECT_NE(Compile(Source("bad.txt", c.text)), 0);
    EXPECT_NE(output_.find(c.expected), std::string::npos) << output_;
    EXPECT_FALSE(fs::exists(dir_ / "OUT.HLP"));
  }
}

// The help file the build delivers beside the program.
TEST(DeliveredHelpFile, HasThePageOfEveryMenuContext) {
  std::ifstream in(std::string(KARTO_BINARY_DIR) + "/app/KARTO.HLP", std::ios::binary);
  ASSERT_TRUE(in) << "KARTO.HLP was not built";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string file = bytes.str();
  for (int context :
       {21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 45, 53, 54, 55, 59, 62, 63, 64}) {
    const std::size_t start = karto::helpIndex[context] + 1u;
    ASSERT_LT(start * karto::kHelpRecordSize, file.size());
    const std::string heading = file.substr(start * karto::kHelpRecordSize + 1, 1);
    EXPECT_EQ(heading, "@") << "context " << context;
    // Looks at the length byte of the record after the heading: for context 45 the heading is
    // record 482 and this is 483. An empty line there gives 0 and fails.
    EXPECT_GT(static_cast<unsigned char>(file[(start + 1) * karto::kHelpRecordSize]), 0)
        << "context " << context << " has no text";
  }
}

}  // namespace
