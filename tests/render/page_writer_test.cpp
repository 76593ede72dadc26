/*
 * Checks the page writers by drawing small pages and measuring where their dark pixels lie. A
 * PageModel is built by hand or parsed from a printer stream, written to a temporary directory and
 * read back through PngImage. A PDF first goes through poppler's command line tools, which have to
 * be installed, to become images, text or page data. CellBox turns printer positions into pixels,
 * so it and DrawnImage must work at the same resolution. Further tests cover the error messages
 * and the file names of the sheets.
 */
#include "render/page_writer.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/render/png_ink.h"
#include "tests/render/shell_command.h"
#include "tests/support/temp_dir.h"

namespace render {
namespace {

using render::testing::Ink;
using render::testing::PngImage;
using render::testing::RunShell;

// Shared by DrawnImage and CellBox. At this value a cell of 12/120 by 1/6 inch measures 15 by 25
// pixels; the fixed pixel margins and tolerances below are chosen for that size.
constexpr int kDpi = 150;

// The font caches are freed at the end, as druckbild frees them, so that a leak
// checker sees a clean end.
class ReleaseFontsAtTheEnd : public ::testing::Environment {
 public:
  // Runs once after the last test. GoogleTest owns the environment registered below and deletes it
  // itself.
  void TearDown() override { ReleaseFontCaches(); }
};
::testing::Environment* const kReleaseFonts = ::testing::AddGlobalTestEnvironment(new ReleaseFontsAtTheEnd);

// The box of one character cell on a page rendered at kDpi, in pixels.
struct Box {
  int x0, y0, x1, y1;
};
// x and width count in 1/120 inch from the first column, y in 1/216 inch from the top edge of the
// sheet. With y = 108 the top is 108 / 216 * 150 = 75 and the bottom 75 + 25 = 100. Fractions are
// cut off, so an edge can lie up to a pixel beside the drawn one.
Box CellBox(Paper paper, int x, int y, int width) {
  const double left = (FirstColumnInches(paper) + x / 120.0) * kDpi;
  const double top = y / 216.0 * kDpi;
  return {static_cast<int>(left), static_cast<int>(top),
          static_cast<int>(left + width / 120.0 * kDpi), static_cast<int>(top + kDpi / 6.0)};
}

// A file list as KARTO prints it: header, condensed file lines, a directory line.
std::string FileListStream(int files) {
  // The text is in code page 437, where 0x81 is the ü. ESC P selects 10 characters an inch.
  std::string s = "\x1BP\r\n  Datei-Liste f\x81r Diskette: DEMO\r\n  -----------------------------\r\n\r\n";
  s += "  \\DOKUMENTE-----------------------------------------\r\n\x1B\x0F";
  // Numbers from 1000 on keep the names equally long: 100 files run from DATEI1000 to DATEI1099.
  for (int i = 0; i < files; ++i)
    s += "    DATEI" + std::to_string(1000 + i) + " TXT      1.234  03.02.93  12:00  Beschreibung\r\n";
  // 0x12 ends the condensed print that ESC 0x0F switched on.
  return s + "\x12\r\n";
}

// The two writers that draw: PNG directly, and the PDF as poppler renders it.
enum class Drawn { kPng, kPdf };
const char* Name(Drawn drawn) { return drawn == Drawn::kPng ? "png" : "pdf"; }

// The model drawn by `drawn` as a PNG image of its first sheet at kDpi; the path.
std::string DrawnImage(const PageModel& model, Drawn drawn, const karto::testing::TempDir& dir) {
  // Either way the result is drawn.png in `dir`, so a second call overwrites the first image; load
  // it before drawing again. The checks are EXPECT because ASSERT can only be used in functions
  // returning void; callers find a missing image through ok().
  std::string error;
  const std::string png = dir / "drawn.png";
  if (drawn == Drawn::kPng) {
    EXPECT_TRUE(WritePng(model, png, &error, kDpi)) << error;
    return png;
  }
  const std::string pdf = dir / "drawn.pdf";
  EXPECT_TRUE(WritePdf(model, pdf, &error)) << error;
  std::string output;
  // With -singlefile pdftoppm draws one page and appends just ".png" to the prefix, which gives
  // the same path as the PNG branch.
  EXPECT_EQ(RunShell("pdftoppm -r " + std::to_string(kDpi) + " -png -singlefile " + pdf + " " + (dir / "drawn"), &output), 0)
      << output;
  return png;
}

TEST(PageWriter, EveryCodePage437GlyphRenders) {
  std::vector<uint8_t> missing;
  std::string error;
  ASSERT_TRUE(MissingGlyphs(missing, &error)) << error;
  // missing[0] is evaluated only when the expectation fails, and then the vector has an element.
  EXPECT_TRUE(missing.empty()) << missing.size() << " glyphs missing, first " << int(missing[0]);

  // 16 lines of 16 glyphs, every other column, drawn and read back cell by cell.
  PageModel model;
  model.pages.emplace_back();
  for (int row = 0; row < 16; ++row) {
    // Rows are 36/216 = 1/6 inch apart, the height of one cell, so they touch without overlapping.
    // Columns are 24/120 inch apart, twice the cell width, which leaves an empty cell between
    // neighbours.
    PrintedLine line{108 + 36 * row, {}};
    for (int col = 0; col < 16; ++col)
      line.chars.push_back(PrintedChar{24 * col, 12, static_cast<uint8_t>(16 * row + col), 0});
    model.pages[0].lines.push_back(line);
  }
  karto::testing::TempDir dir("render");
  for (const Drawn drawn : {Drawn::kPng, Drawn::kPdf}) {
    PngImage image(DrawnImage(model, drawn, dir));
    ASSERT_TRUE(image.ok()) << Name(drawn);
    for (int glyph = 0; glyph < 256; ++glyph) {
      // The inverse of the layout above: glyph 65 is in row 4, column 1, hence x = 24 and y = 108
      // + 144 = 252.
      const Box box = CellBox(Paper::kA4, 24 * (glyph % 16), 108 + 36 * (glyph / 16), 12);
      // One pixel is taken off each side so that rounding and smoothed edges do not count a
      // neighbour's ink.
      const Ink ink = image.InkIn(box.x0 + 1, box.y0 + 1, box.x1 - 1, box.y1 - 1);
      const bool blank = glyph == 0x00 || glyph == 0x20 || glyph == 0xFF;
      if (blank)
        EXPECT_EQ(ink.count, 0) << Name(drawn) << " glyph " << glyph;
      else
        EXPECT_GT(ink.count, 0) << Name(drawn) << " glyph " << glyph;
    }
  }
}

TEST(PageWriter, EffectsChangeWhatIsPrinted) {
  karto::testing::TempDir dir("render");
  for (const Drawn drawn : {Drawn::kPng, Drawn::kPdf}) {
    // The ink of "HHHH" printed at the first position with the given codes before it.
    auto inkOf = [&](const std::string& codes) {
      // PngImage loads the whole file in its constructor, so the next call may overwrite
      // drawn.png.
      const PngImage image(DrawnImage(ParsePrinterStream(codes + "HHHH", PageFormat{}), drawn, dir));
      const Box line = CellBox(Paper::kA4, 0, 108, 12);
      // The strip covers the whole width of A4 (1240 pixels) and y from 65 to 135: two line
      // heights with 10 pixels to spare, room for double height and for the underline.
      return image.InkIn(0, line.y0 - 10, 1240, line.y0 + 2 * (line.y1 - line.y0) + 10);
    };
    // Measured anew for each writer, because the two smooth edges differently and the cases
    // compare with this baseline.
    const Ink plain = inkOf("");
    ASSERT_GT(plain.count, 0) << Name(drawn);

    struct EffectCase {
      const char* what;
      std::string codes;
      std::function<bool(const Ink&)> shows;
    };
    // The literals "\x1B" "E" and "\x1B" "4" are split because a hex escape takes in every hex
    // digit that follows; "\x1BE" would be one escape. The factors leave room for pixel rounding:
    // elite has 12 characters an inch against 10, so the width drops to about 0.83, below the 0.9
    // asked for.
    const EffectCase cases[] = {
        {"bold is heavier", "\x1B" "E", [&](const Ink& i) { return i.count > plain.count * 1.2; }},
        {"double strike is heavier", "\x1B" "G",
         [&](const Ink& i) { return i.count > plain.count * 1.2; }},
        {"italic leans right", "\x1B" "4", [&](const Ink& i) { return i.slant > plain.slant + 1; }},
        {"underline reaches below the letters", "\x1B-1",
         [&](const Ink& i) { return i.bottom >= plain.bottom + 2 && i.width() >= plain.width(); }},
        {"superscript stays in the upper part", "\x1BS0",
         [&](const Ink& i) { return i.height() < plain.height() * 0.8 && i.bottom < plain.bottom - 3; }},
        {"subscript stays in the lower part", "\x1BS1",
         [&](const Ink& i) { return i.height() < plain.height() * 0.8 && i.top > plain.top + 3; }},
        {"double height is twice as tall", "\x1Bw1",
         [&](const Ink& i) { return i.height() > plain.height() * 1.8; }},
        {"double width is twice as wide", "\x1BW1",
         [&](const Ink& i) { return i.width() > plain.width() * 1.8; }},
        {"condensed is narrower", "\x0F",
         [&](const Ink& i) { return i.width() < plain.width() * 0.7 && i.height() == plain.height(); }},
        {"elite is narrower", "\x1BM",
         [&](const Ink& i) { return i.width() < plain.width() * 0.9; }},
    };
    for (const EffectCase& c : cases) {
      const Ink ink = inkOf(c.codes);
      EXPECT_TRUE(c.shows(ink)) << Name(drawn) << ", " << c.what << ": count " << ink.count << " (plain "
                                << plain.count << "), box " << ink.width() << "x" << ink.height() << " (plain "
                                << plain.width() << "x" << plain.height() << "), top " << ink.top << " bottom "
                                << ink.bottom << " (plain " << plain.top << "-" << plain.bottom << "), slant "
                                << ink.slant;
    }
  }
}

// The PDF as poppler draws it and the PNG as cairo draws it put the same ink in the
// same places: the same geometry in both writers.
TEST(PageWriter, PdfAndPngDrawTheSamePage) {
  karto::testing::TempDir dir("render");
  const PageModel model = ParsePrinterStream("\x1B-1\x1B" "E" + FileListStream(40) + "\x1BS0hoch\x1BT\x1Bw1hoch", PageFormat{});
  // AllInk returns a copy of the figures, so the image may be gone and its file overwritten by the
  // PDF's drawing in the next line.
  const Ink png = PngImage(DrawnImage(model, Drawn::kPng, dir)).AllInk();
  const Ink pdf = PngImage(DrawnImage(model, Drawn::kPdf, dir)).AllInk();
  // Two blank pages would have identical empty boxes and pass the comparisons below.
  ASSERT_GT(png.count, 1000);
  EXPECT_NEAR(pdf.left, png.left, 2);
  EXPECT_NEAR(pdf.right, png.right, 2);
  EXPECT_NEAR(pdf.top, png.top, 2);
  EXPECT_NEAR(pdf.bottom, png.bottom, 2);
  // The two renderers smooth edges differently, so the count of dark pixels gets a wider margin
  // than the box.
  EXPECT_NEAR(pdf.count, png.count, png.count * 0.15);
}

TEST(PageWriter, PdfOfAFileListOpensInPoppler) {
  karto::testing::TempDir dir("render");
  struct PaperCase {
    Paper paper;
    const char* size;
  };
  for (const PaperCase& c : {PaperCase{Paper::kA4, "595.276 x 841.89 pts (A4)"},
                             PaperCase{Paper::kLetter, "612 x 792 pts (letter)"}}) {
    PageFormat format;
    format.paper = c.paper;
    const PageModel model = ParsePrinterStream(FileListStream(100), format);
    // 100 file lines are more than one sheet holds, on either paper.
    ASSERT_EQ(model.pages.size(), 2u);
    const std::string pdf = dir / "liste.pdf";
    std::string error;
    ASSERT_TRUE(WritePdf(model, pdf, &error)) << error;

    std::string info;
    ASSERT_EQ(RunShell("pdfinfo " + pdf, &info), 0) << info;
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find(c.size), std::string::npos) << info;

    // The text as printed, page by page, copied out of the PDF (poppler guesses the
    // blanks between words from their distance: runs of them count as one).
    std::string text;
    // The status is that of tr, the last command in the pipe; what pdftotext delivered is judged
    // by the searches below.
    ASSERT_EQ(RunShell("pdftotext -layout " + pdf + " - | tr -s ' '", &text), 0) << text;
    const std::size_t header = text.find("Datei-Liste für Diskette: DEMO");
    const std::size_t firstFile = text.find("DATEI1000 TXT 1.234 03.02.93 12:00 Beschreibung");
    // pdftotext ends each page with a form feed, so the first one marks the change from sheet 1 to
    // sheet 2.
    const std::size_t secondPage = text.find('\f');
    const std::size_t lastFile = text.find("DATEI1099 TXT");
    // npos is the largest value. The chain header < firstFile < secondPage < lastFile, with
    // lastFile found, therefore proves that all four were found.
    EXPECT_NE(header, std::string::npos) << text;
    EXPECT_LT(header, firstFile) << text;
    EXPECT_LT(firstFile, secondPage) << text;
    EXPECT_LT(secondPage, lastFile) << text;
    EXPECT_NE(lastFile, std::string::npos) << text;

    std::string output;
    // Without -singlefile pdftoppm numbers the pages itself, giving seite-1.png and seite-2.png.
    ASSERT_EQ(RunShell("pdftoppm -r 50 -png " + pdf + " " + (dir / "seite"), &output), 0) << output;
    for (const char* page : {"seite-1.png", "seite-2.png"}) {
      PngImage image(dir / page);
      ASSERT_TRUE(image.ok()) << page;
      EXPECT_GT(image.AllInk().count, 1000) << page;
    }
  }
}

TEST(PageWriter, PngHasOneImagePerSheet) {
  karto::testing::TempDir dir("render");
  std::string error;
  const std::string path = dir / "liste.png";
  ASSERT_TRUE(WritePng(ParsePrinterStream(FileListStream(100), PageFormat{}), path, &error, 100)) << error;
  for (const char* page : {"liste.png", "liste-2.png"}) {
    PngImage image(dir / page);
    ASSERT_TRUE(image.ok()) << page;
    EXPECT_EQ(image.width(), 827) << page;  // A4 at 100 dpi
    EXPECT_EQ(image.height(), 1169) << page;
    EXPECT_GT(image.AllInk().count, 1000) << page;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "liste-3.png"));
  // Nothing stands above the header (after one empty line at the top margin) or
  // left of its two blanks.
  const Ink ink = PngImage(path).AllInk();
  // 144 is the first line at 108 plus one empty line of 36. At 100 dpi the header's ink must start
  // between 66 and 66 + 16 = 82.
  EXPECT_GE(ink.top, 144 * 100 / 216);
  EXPECT_LE(ink.top, 144 * 100 / 216 + 100 / 6);
  // Two blanks at 10 characters an inch are 20 pixels at 100 dpi.
  EXPECT_GE(ink.left, static_cast<int>(FirstColumnInches(Paper::kA4) * 100 + 2 * 100 / 10));
}

TEST(PageWriter, FailuresAreReportedAndLeaveNoFile) {
  karto::testing::TempDir dir("render");
  const PageModel model = ParsePrinterStream("A", PageFormat{});
  std::string error;
  // The directory "fehlt" is never created, so opening the file fails. The message is the path as
  // given, a colon and the reason in German.
  const std::string missingDir = dir / "fehlt/liste.pdf";
  EXPECT_FALSE(WritePdf(model, missingDir, &error));
  EXPECT_EQ(error, missingDir + ": Datei oder Verzeichnis nicht gefunden");
  // Emptied so that the next comparison sees only what WritePng reports.
  error.clear();
  EXPECT_FALSE(WritePng(model, dir / "fehlt/liste.png", &error));
  EXPECT_EQ(error, (dir / "fehlt/liste.png") + ": Datei oder Verzeichnis nicht gefunden");
  EXPECT_FALSE(WritePng(model, dir / "liste.png", &error, 5000));
  // Only the refused number is looked for, which leaves the wording open.
  EXPECT_NE(error.find("5000"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "liste.png"));
}

TEST(PageWriter, PngPagePaths) {
  // `page` counts from 0 and the names from 1: page 0 keeps the path, page 9 gets "-10" before the
  // extension. A dot in a directory name is no extension, nor is the leading dot of ".png"; there
  // the number goes to the end.
  const struct {
    const char* path;
    std::size_t page;
    const char* expected;
  } cases[] = {
      {"liste.png", 0, "liste.png"},
      {"liste.png", 1, "liste-2.png"},
      {"/tmp/a.b/liste.png", 9, "/tmp/a.b/liste-10.png"},
      {"/tmp/a.b/liste", 1, "/tmp/a.b/liste-2"},
      {"/tmp/.png", 1, "/tmp/.png-2"},
  };
  for (const auto& c : cases) EXPECT_EQ(PngPagePath(c.path, c.page), c.expected) << c.path;
}

}  // namespace
}  // namespace render
