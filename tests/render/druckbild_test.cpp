// The druckbild program: its command line, and as the printer command of LPT1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/printer.h"
#include "render/page_model.h"
#include "tests/render/png_ink.h"
#include "tests/render/shell_command.h"
#include "tests/support/temp_dir.h"

namespace render {
namespace {

using render::testing::RunShell;

// The path is pasted unquoted into shell command lines, so it must hold no blanks or shell
// characters.
const std::string kProgram = DRUCKBILD_EXECUTABLE;

class Druckbild : public ::testing::Test {
 protected:
  // Google Test builds a new fixture object for each test, so job.prn and the output files never
  // carry over from one test to the next.
  karto::testing::TempDir dir_{"druckbild"};
  // The bytes of a list header with a condensed line, an unknown code among them.
  const std::string stream_ = "\x1BP  Liste\r\n\x1B\x0F  A.TXT\x12\r\n\x1Bz!";
};

TEST_F(Druckbild, WritesTheModelAsTextAndNotesWhatItSkips) {
  dir_.Write("job.prn", stream_);
  const std::string expected = PageModelText(ParsePrinterStream(stream_, PageFormat{}));
  std::string output;
  // Standard error goes to its own file, which leaves the model text alone in output.
  ASSERT_EQ(RunShell("(" + kProgram + " -o - < " + (dir_ / "job.prn") + " 2>" + (dir_ / "notes") + ")", &output), 0);
  EXPECT_EQ(output, expected);
  // The literal pins the text independently of the library call above. After the sheet line come y
  // in 1/216 inch, x and character width in 1/120 inch, effect letters and the text.
  EXPECT_EQ(expected,
            "paper a4\npage 1\n108 0 12 - |  Liste|\n144 0 7 C |  A.TXT|\n180 0 12 - |!|\n");
  // Offsets count from 0 and point at the ESC: two bytes of ESC P, nine of the first line and
  // twelve of the second put it at 23.
  EXPECT_EQ(dir_.Read("notes"), "druckbild: Byte 23: ESC z unbekannt, übersprungen\n");

  // From a file to a file, by the name's extension or by -f; letter paper.
  ASSERT_EQ(RunShell(kProgram + " -p letter -o " + (dir_ / "model.txt") + " " + (dir_ / "job.prn")), 0);
  // The paper shows up in the first line alone, so everything from the first newline on must equal
  // the A4 text.
  EXPECT_EQ(dir_.Read("model.txt"), "paper letter" + expected.substr(expected.find('\n')));
  // The extension .out names no format, so -f has to.
  ASSERT_EQ(RunShell(kProgram + " -f text -o " + (dir_ / "model.out") + " " + (dir_ / "job.prn")), 0);
  EXPECT_EQ(dir_.Read("model.out"), expected);
}

TEST_F(Druckbild, WritesPdfAndPng) {
  dir_.Write("job.prn", stream_);
  const std::string job = dir_ / "job.prn";
  std::string info;
  ASSERT_EQ(RunShell(kProgram + " -o " + (dir_ / "a.pdf") + " " + job), 0);
  ASSERT_EQ(RunShell("pdfinfo " + (dir_ / "a.pdf"), &info), 0) << info;
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  ASSERT_EQ(RunShell(kProgram + " -f pdf -p letter -o " + (dir_ / "b.bild") + " " + job), 0);
  ASSERT_EQ(RunShell("pdfinfo " + (dir_ / "b.bild"), &info), 0) << info;
  EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;

  ASSERT_EQ(RunShell(kProgram + " -r 60 -o " + (dir_ / "a.png") + " " + job), 0);
  render::testing::PngImage image(dir_ / "a.png");
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image.width(), 496);  // A4 at 60 dpi
  EXPECT_GT(image.AllInk().count, 0);
}

TEST_F(Druckbild, WrongCommandLinesAndFilesAreRefused) {
  dir_.Write("job.prn", stream_);
  const std::string job = dir_ / "job.prn";
  const struct {
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {job, 2, "die Ausgabedatei fehlt"},
      {"-f gif -o x.gif " + job, 2, "unbekanntes Ausgabeformat \"gif\""},
      {"-p a5 -o x.pdf " + job, 2, "unbekanntes Papierformat"},
      {"-r 5 -o x.png " + job, 2, "zwischen 30 und 600"},
      {"-r 100x -o x.png " + job, 2, "zwischen 30 und 600"},
      {"-o - -f pdf " + job, 2, "nur das Textformat"},
      {"-q -o x.pdf " + job, 2, "unbekannte Option -q"},
      {"-o x.pdf " + job + " " + job, 2, "nur eine Eingabedatei"},
      {"-o", 2, "-o braucht einen Wert"},
      {"-o - " + (dir_ / "fehlt.prn"), 1, "fehlt.prn nicht lesbar: Datei oder Verzeichnis nicht gefunden\n"},
      {"-o x.pdf " + dir_.path(), 1, dir_.path() + " nicht lesbar: ist ein Verzeichnis\n"},
      {"-o x.pdf < " + dir_.path(), 1, "Standardeingabe nicht lesbar: ist ein Verzeichnis\n"},
      {"-o " + (dir_ / "fehlt/x.pdf") + " " + job, 1, "fehlt/x.pdf: Datei oder Verzeichnis nicht gefunden\n"},
      {"-o " + (dir_ / "fehlt/x.txt") + " " + job, 1, "fehlt/x.txt: Datei oder Verzeichnis nicht gefunden\n"},
      {"-o " + (dir_ / "fehlt/x.png") + " " + job, 1, "fehlt/x.png: Datei oder Verzeichnis nicht gefunden\n"},
  };
  for (const auto& c : cases) {
    std::string output;
    EXPECT_EQ(RunShell("cd " + dir_.path() + " && " + kProgram + " " + c.arguments, &output), c.status)
        << c.arguments;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.arguments << ": " << output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x.pdf"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x.png"));
}

// An output that is not a regular file is never removed when writing fails: here
// a name for /dev/full, which takes no byte.
TEST_F(Druckbild, AFailedOutputRemovesOnlyARegularFile) {
  dir_.Write("job.prn", stream_);
  std::filesystem::create_symlink("/dev/full", dir_ / "voll.pdf");
  for (const char* format : {"pdf", "png", "text"}) {
    std::string output;
    EXPECT_EQ(RunShell(kProgram + " -f " + format + " -o " + (dir_ / "voll.pdf") + " " + (dir_ / "job.prn"), &output), 1)
        << format;
    EXPECT_NE(output.find("voll.pdf: kein Platz mehr auf dem Datenträger"), std::string::npos) << format << ": " << output;
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "voll.pdf")) << format;
  }
}

// An input that cannot be read leaves the last job's output as it was.
TEST_F(Druckbild, UnreadableInputKeepsTheEarlierOutput) {
  dir_.Write("liste.txt", "the last job");
  std::string output;
  EXPECT_EQ(RunShell(kProgram + " -o " + (dir_ / "liste.txt") + " < " + dir_.path(), &output), 1);
  EXPECT_EQ(output, "druckbild: Standardeingabe nicht lesbar: ist ein Verzeichnis\n");
  EXPECT_EQ(dir_.Read("liste.txt"), "the last job");
}

// Where the font has only its regular face (fonts-dejavu-core has no oblique one),
// fontconfig asks for bold and slant to be made from it: both writers make them.
TEST_F(Druckbild, BoldAndItalicAreMadeWhereTheFontLacksTheirFaces) {
  std::filesystem::create_directory(dir_ / "fonts");
  std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", dir_ / "fonts/mono.ttf");
  dir_.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + (dir_ / "fonts") + "</dir>\n  <cachedir>" +
                               (dir_ / "cache") + "</cachedir>\n  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                               "</fontconfig>\n");
  const std::string program = "FONTCONFIG_FILE=" + (dir_ / "fonts.conf") + " " + kProgram;
  // The ink of "HHHH" after `codes`, drawn as PNG or as PDF rendered by poppler.
  auto inkOf = [&](const std::string& codes, bool pdf) {
    dir_.Write("job.prn", codes + "HHHH");
    std::string output;
    const std::string drawn = dir_ / "drawn.png";
    if (pdf)
      EXPECT_EQ(RunShell(program + " -o " + (dir_ / "drawn.pdf") + " " + (dir_ / "job.prn") + " && pdftoppm -r 150 -png -singlefile " +
                             (dir_ / "drawn.pdf") + " " + (dir_ / "drawn"), &output), 0) << output;
    else
      EXPECT_EQ(RunShell(program + " -r 150 -o " + drawn + " " + (dir_ / "job.prn"), &output), 0) << output;
    return render::testing::PngImage(drawn).InkIn(0, 0, 600, 250);
  };
  for (const bool pdf : {false, true}) {
    const render::testing::Ink plain = inkOf("", pdf);
    ASSERT_GT(plain.count, 0) << pdf;
    EXPECT_GT(inkOf("\x1B" "4", pdf).slant, plain.slant + 1) << (pdf ? "pdf" : "png");
    EXPECT_GT(inkOf("\x1B" "E", pdf).count, plain.count * 1.2) << (pdf ? "pdf" : "png");
  }
}

// "LPT1: |druckbild -o FILE" in the drive map: one print job becomes one PDF, and a
// renderer that cannot write its file fails the job.
TEST_F(Druckbild, ServesAsThePrinterCommand) {
  const std::string pdf = dir_ / "liste.pdf";
  // The leading bar makes the target a command that receives the job's bytes.
  dos::SetPrinterTarget("|" + kProgram + " -o " + pdf);
  ASSERT_EQ(dos::BeginPrintJob(), 0);
  ASSERT_EQ(dos::PrintBytes(stream_), 0);
  // Two calls still belong to one job, and the form feed between them gives the PDF its second
  // page.
  ASSERT_EQ(dos::PrintBytes("\x0C" "Seite 2\r\n"), 0);
  EXPECT_EQ(dos::EndPrintJob(), 0);
  std::string info;
  ASSERT_EQ(RunShell("pdfinfo " + pdf, &info), 0) << info;
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;

  dos::SetPrinterTarget("|" + kProgram + " -o " + (dir_ / "fehlt/liste.pdf"));
  ASSERT_EQ(dos::BeginPrintJob(), 0);
  dos::PrintBytes(stream_);
  // The renderer's failure must show in the result of EndPrintJob; the result of PrintBytes is
  // left open here.
  EXPECT_NE(dos::EndPrintJob(), 0);
  // The target is set outside the fixture and would outlive the temporary directory it points
  // into.
  dos::SetPrinterTarget(std::nullopt);
}

}  // namespace
}  // namespace render
