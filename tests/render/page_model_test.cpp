/*
 * Feeds short printer byte streams to ParsePrinterStream and checks the pages and notes that come
 * back. Most checks compare PageModelText, whose lines read y, x, character width, effect letters
 * (or "-") and the characters between bars. The expected numbers imply y in 1/216 inch and x and
 * width in 1/120 inch: a 10 cpi character is 12 wide, a line at 6 per inch is 36 high, and the
 * first line stands at 108, half an inch down. Table rows are parsed from scratch one by one, so
 * no printer state passes from row to row.
 */
#include "render/page_model.h"

#include <gtest/gtest.h>

#include <string>

namespace render {
namespace {

struct StreamCase {
  const char* what;
  // A std::string and not a char pointer, because many streams contain NUL parameter bytes that
  // would end a C string.
  std::string stream;
  std::string lines;  // the model text after "paper a4\npage 1\n"
};

// Builds parameter bytes from numbers, so that 0 and values above 127 can stand in a stream. A
// "\0" in a literal appended to a string would be lost, since the literal ends there.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (const int b : bytes) s += static_cast<char>(b);
  return s;
}

// Kept apart from the command letter because a hex escape takes every hex digit after it: "\x1BE"
// would be one oversized escape, not ESC and E. As a std::string it also lets + join it to
// literals.
const std::string ESC = "\x1B";

// Returns only the model text and drops the notes, so a case checked through here can pass
// although the parser noted something. Cases where notes matter go through ExpectModelAndNote.
std::string Text(const std::string& stream, Paper paper = Paper::kA4) {
  PageFormat format;
  format.paper = paper;
  return PageModelText(ParsePrinterStream(stream, format));
}

// Widths are 120 divided by the pitch: 12 at 10 cpi, 10 at 12, 8 at 15, 7 at 17.1 and 6 at 20.
// Double width doubles the result, so condensed pica gives 14. In the ESC ! row, 1 selects elite,
// 8 bold and 32 double width: 10 * 2 = 20 with the letters BW. At 15 cpi condensed changes neither
// the width nor the letters.
TEST(PageModel, PitchesAndWidths) {
  const StreamCase cases[] = {
      {"pica is the default", "AB\r\n", "108 0 12 - |AB|\n"},
      {"ESC P pica", ESC + "MA" + ESC + "PB", "108 0 10 - |A|\n108 10 12 - |B|\n"},
      {"ESC M elite", ESC + "MAB", "108 0 10 - |AB|\n"},
      {"ESC g 15 cpi", ESC + "gAB", "108 0 8 - |AB|\n"},
      {"SI condensed pica 17.1 cpi, DC2 off", "\x0F" "AB\x12" "C",
       "108 0 7 C |AB|\n108 14 12 - |C|\n"},
      {"ESC SI condensed elite 20 cpi", ESC + "M" + ESC + "\x0F" "AB",
       "108 0 6 C |AB|\n"},
      {"condensed has no effect at 15 cpi", ESC + "g\x0F" "A", "108 0 8 - |A|\n"},
      {"ESC W double width on and off", ESC + "W" + Bytes({1}) + "AB" + ESC + "W" + Bytes({0}) + "C",
       "108 0 24 W |AB|\n108 48 12 - |C|\n"},
      {"ESC W takes the digits too", ESC + "W1A" + ESC + "W0B", "108 0 24 W |A|\n108 24 12 - |B|\n"},
      {"double width condensed", "\x0F" + ESC + "W1A", "108 0 14 WC |A|\n"},
      {"SO double width ends with the line", "\x0E" "A\r\nB\x0E" "C\x14" "D",
       "108 0 24 W |A|\n144 0 12 - |B|\n144 12 24 W |C|\n144 36 12 - |D|\n"},
      {"ESC ! selects pitch and effects at once", ESC + "!" + Bytes({1 | 8 | 32}) + "A" + ESC + "!" + Bytes({0}) + "B",
       "108 0 20 BW |A|\n108 20 12 - |B|\n"},
  };
  for (const StreamCase& c : cases)
    EXPECT_EQ(Text(c.stream), "paper a4\npage 1\n" + c.lines) << c.what;
}

TEST(PageModel, EffectsSwitchOnAndOff) {
  struct EffectCase {
    const char* what;
    // The sequences that switch the effect on and off, and the letter PageModelText shows while it
    // is on.
    std::string on, off, letters;
  };
  const EffectCase cases[] = {
      {"bold", ESC + "E", ESC + "F", "B"},
      {"double strike", ESC + "G", ESC + "H", "D"},
      {"italic", ESC + "4", ESC + "5", "I"},
      {"underline", ESC + "-" + Bytes({1}), ESC + "-" + Bytes({0}), "U"},
      {"underline by digit", ESC + "-1", ESC + "-0", "U"},
      {"superscript", ESC + "S" + Bytes({0}), ESC + "T", "^"},
      {"subscript", ESC + "S" + Bytes({1}), ESC + "T", "_"},
      {"double height", ESC + "w" + Bytes({1}), ESC + "w" + Bytes({0}), "H"},
      {"letter quality", ESC + "x" + Bytes({1}), ESC + "x" + Bytes({0}), "Q"},
      {"condensed", ESC + "\x0F", "\x12", "C"},
  };
  for (const EffectCase& c : cases) {
    // Condensed is the one effect in this table that changes the advance, so the expected
    // positions depend on it.
    const int width = c.letters == "C" ? 7 : 12;
    // The stream is a, on, bc, off, d. "a" fills 0 to 12, "bc" starts at 12, and "d" at 12 + 2 *
    // width: 36 for most effects, 26 for condensed. A wrong x for "d" thus shows a wrong width
    // even if the letters are right.
    const std::string expected = "paper a4\npage 1\n108 0 12 - |a|\n108 12 " +
                                 std::to_string(width) + " " + c.letters + " |bc|\n108 " +
                                 std::to_string(12 + 2 * width) + " 12 - |d|\n";
    EXPECT_EQ(Text("a" + c.on + "bc" + c.off + "d"), expected) << c.what;
  }
}

TEST(PageModel, EffectsCombineAndResetClearsThem) {
  EXPECT_EQ(Text(ESC + "E" + ESC + "4" + ESC + "-1" + "A" + ESC + "S0" + "B" + ESC + "S1" + "C"),
            "paper a4\npage 1\n108 0 12 BIU |A|\n108 12 12 BIU^ |B|\n108 24 12 BIU_ |C|\n");
  // ESC @: pitch, spacing, margins and effects back to the defaults.
  EXPECT_EQ(Text(ESC + "E" + ESC + "M" + ESC + "0" + ESC + "l" + Bytes({4}) + "A" + ESC + "@\r\nB\r\nC"),
            "paper a4\npage 1\n108 40 10 B |A|\n144 0 12 - |B|\n180 0 12 - |C|\n");
}

TEST(PageModel, LineSpacingAndMargins) {
  const StreamCase cases[] = {
      {"6 lines per inch by default", "A\r\nB\r\n", "108 0 12 - |A|\n144 0 12 - |B|\n"},
      {"ESC 0: 8 lines per inch", ESC + "0A\r\nB\r\n", "108 0 12 - |A|\n135 0 12 - |B|\n"},
      {"ESC 2 back to 6", ESC + "0A\r\n" + ESC + "2B\r\nC",
       "108 0 12 - |A|\n135 0 12 - |B|\n171 0 12 - |C|\n"},
      {"ESC 1: 7/72 inch", ESC + "1A\nB", "108 0 12 - |A|\n129 0 12 - |B|\n"},
      {"ESC 3 n: n/216 inch", ESC + "3" + Bytes({20}) + "A\nB", "108 0 12 - |A|\n128 0 12 - |B|\n"},
      {"ESC A n: n/72 inch", ESC + "A" + Bytes({10}) + "A\nB", "108 0 12 - |A|\n138 0 12 - |B|\n"},
      {"ESC J n feeds at once", "A" + ESC + "J" + Bytes({54}) + "B", "108 0 12 - |A|\n162 12 12 - |B|\n"},
      {"empty lines advance", "A\r\n\r\n\r\nB", "108 0 12 - |A|\n216 0 12 - |B|\n"},
      {"LF also returns the carriage", "AB\nC", "108 0 12 - |AB|\n144 0 12 - |C|\n"},
      {"CR alone overprints", "AB\r__", "108 0 12 - |AB|\n108 0 12 - |__|\n"},
      {"left margin in pica columns", ESC + "l" + Bytes({3}) + "A\r\nB",
       "108 36 12 - |A|\n144 36 12 - |B|\n"},
      {"left margin in elite columns", ESC + "M" + ESC + "l" + Bytes({3}) + "A",
       "108 30 10 - |A|\n"},
      {"margin 0 again", ESC + "l" + Bytes({3}) + "A\r\n" + ESC + "l" + Bytes({0}) + "B",
       "108 36 12 - |A|\n144 0 12 - |B|\n"},
      {"right margin wraps the line", ESC + "Q" + Bytes({3}) + "ABCDE",
       "108 0 12 - |ABC|\n144 0 12 - |DE|\n"},
      {"tab to the next eighth column", "A\tB", "108 0 12 - |A|\n108 96 12 - |B|\n"},
      {"backspace steps back", "A\bB", "108 0 12 - |A|\n108 0 12 - |B|\n"},
      {"ESC $ absolute position in 1/60 inch", ESC + "$" + Bytes({30, 0}) + "A",
       "108 60 12 - |A|\n"},
      {"ESC \\ relative position, not before the margin", "AB" + ESC + "\\" + Bytes({0xF4, 0xFF}) + "C" + ESC + "\\" + Bytes({0x80, 0x80}) + "D",
       "108 0 12 - |AB|\n108 12 12 - |C|\n108 0 12 - |D|\n"},
      {"positions past the right margin are ignored", "A" + ESC + "$" + Bytes({0xFF, 0x7F}) + "B" + ESC + "\\" + Bytes({0xFF, 0x7F}) + "C",
       "108 0 12 - |ABC|\n"},
  };
  for (const StreamCase& c : cases)
    EXPECT_EQ(Text(c.stream), "paper a4\npage 1\n" + c.lines) << c.what;
}

TEST(PageModel, GlyphsAreWrittenReadably) {
  // ä, a backslash, and through ESC ( ^ the control bytes as glyphs.
  EXPECT_EQ(Text("\x84\\\xFE" + ESC + "(^" + Bytes({3, 0, 1, 27, 255})),
            "paper a4\npage 1\n108 0 12 - |ä\\\\■\\x01\\x1B\\xFF|\n");
}

// In the stream of 200 line feeds, three A4 sheets take 64 each, 192 in all. The remaining 8 put A
// on the fourth sheet at 108 + 8 * 36 = 396.
TEST(PageModel, FormFeedAndOverflowStartNewSheets) {
  EXPECT_EQ(Text("A\r\nB\x0C" "C"),
            "paper a4\npage 1\n108 0 12 - |A|\n144 0 12 - |B|\npage 2\n108 0 12 - |C|\n");
  // An eject at the end leaves no empty sheet behind; two ejects in a row do.
  EXPECT_EQ(Text("A\x0C"), "paper a4\npage 1\n108 0 12 - |A|\n");
  // The literals are split because "\x0CB" would be read as one hex escape.
  EXPECT_EQ(Text("A\x0C\x0C" "B"),
            "paper a4\npage 1\n108 0 12 - |A|\npage 2\npage 3\n108 0 12 - |B|\n");
  // Even an empty stream yields one page; line feeds alone add no lines to it.
  EXPECT_EQ(Text(""), "paper a4\npage 1\n");
  EXPECT_EQ(Text("\r\n\r\n", Paper::kLetter), "paper letter\npage 1\n");
  // Feeding past whole sheets leaves them blank, as continuous paper would.
  EXPECT_EQ(Text(std::string(200, '\n') + "A"),
            "paper a4\npage 1\npage 2\npage 3\npage 4\n396 0 12 - |A|\n");

  // A4 (2525/216 inch) with half-inch margins holds 64 lines at 6 LPI, Letter 60;
  // the next one starts the next sheet at the top margin.
  struct Overflow {
    Paper paper;
    std::size_t linesOnFirst;
    // The y of the last line that fits. On A4 that is 2376; a 65th line would start at 2412, still
    // above the bottom margin at 2525 - 108 = 2417, but its 36 would not fit, so it moves to the
    // next sheet.
    int lastY;
  };
  for (const Overflow& o : {Overflow{Paper::kA4, 64, 108 + 63 * 36}, Overflow{Paper::kLetter, 60, 108 + 59 * 36}}) {
    std::string stream;
    // 70 lines are more than one sheet and less than two on both papers, leaving 6 lines for the
    // second A4 sheet and 10 for the second Letter sheet.
    for (int i = 0; i < 70; ++i) stream += "Zeile " + std::to_string(i) + "\r\n";
    PageFormat format;
    format.paper = o.paper;
    const PageModel model = ParsePrinterStream(stream, format);
    // The size checks are ASSERTs because the lines after them index pages and call back() and
    // front(), which need elements to be there.
    ASSERT_EQ(model.pages.size(), 2u) << PaperName(o.paper);
    ASSERT_EQ(model.pages[0].lines.size(), o.linesOnFirst);
    EXPECT_EQ(model.pages[0].lines.back().y, o.lastY);
    ASSERT_EQ(model.pages[1].lines.size(), 70 - o.linesOnFirst);
    EXPECT_EQ(model.pages[1].lines.front().y, 108);
    const std::string first = "Zeile " + std::to_string(o.linesOnFirst);
    // Length and last character are enough to recognise the line: "Zeile 64" has 8 characters and
    // ends in 4, so a lost or repeated line at the break would show.
    EXPECT_EQ(model.pages[1].lines.front().chars.size(), first.size());
    EXPECT_EQ(model.pages[1].lines.front().chars.back().glyph, first.back());
  }
}

// A stream, the model text after "paper a4\npage 1\n", and the one note it gives
// (empty: none).
struct NotedCase {
  const char* what;
  std::string stream;
  std::string lines;
  // Only a part of the note's text, searched for with find; rows that include "Byte 1" also fix
  // the offset, which counts from 0 and points at the start of the sequence.
  std::string note;
};

void ExpectModelAndNote(const NotedCase& c) {
  const PageModel model = ParsePrinterStream(c.stream, PageFormat{});
  EXPECT_EQ(PageModelText(model), "paper a4\npage 1\n" + c.lines) << c.what;
  if (c.note.empty()) {
    EXPECT_TRUE(model.notes.empty()) << c.what << ": " << (model.notes.empty() ? "" : model.notes[0]);
  } else {
    // Stops this row before notes[0] is read from an empty list. The ASSERT returns from this
    // function only, so the caller's loop goes on with the next row.
    ASSERT_EQ(model.notes.size(), 1u) << c.what;
    EXPECT_NE(model.notes[0].find(c.note), std::string::npos) << c.what << ": " << model.notes[0];
  }
}

TEST(PageModel, BadSequencesAreSkippedWithANote) {
  // A sequence cut off by the end of the stream is dropped with the data it had: the "xy" after
  // ESC K 16 is not printed. An invalid value leaves the setting as it was, so A stays 12 wide
  // after ESC W 7. The margin of 200 pica columns would be 2400/120, or 20 inches.
  const NotedCase cases[] = {
      {"ESC at the end", "A" + ESC, "108 0 12 - |A|\n", "Byte 1: ESC: Folge am Ende abgeschnitten"},
      {"parameter missing", "A" + ESC + "3", "108 0 12 - |A|\n", "Byte 1: ESC 3: Folge am Ende"},
      {"graphics cut off", "A" + ESC + "K" + Bytes({16, 0}) + "xy", "108 0 12 - |A|\n", "ESC K: Folge am Ende"},
      {"extended command cut off", ESC + "(^" + Bytes({9, 0}) + "ab", "", "ESC ( ^: Folge am Ende"},
      {"unknown command", "A" + ESC + "zB", "108 0 12 - |AB|\n", "Byte 1: ESC z unbekannt"},
      {"unknown control byte", "A\x05" "B", "108 0 12 - |AB|\n", "Byte 1: unbekanntes Steuerzeichen 0x05"},
      {"switch value out of range", ESC + "W" + Bytes({7}) + "A", "108 0 12 - |A|\n", "ESC W mit ungültigem Wert 7"},
      {"graphics skipped whole", ESC + "K" + Bytes({2, 0, 'X', 'Y'}) + "A", "108 0 12 - |A|\n", "ESC K: Grafik"},
      {"24-pin graphics skipped whole", ESC + "*" + Bytes({39, 1, 0, 'X', 'Y', 'Z'}) + "A", "108 0 12 - |A|\n", "ESC *: Grafik"},
      {"tab stops skipped to NUL", ESC + "D" + Bytes({8, 16, 0}) + "A", "108 0 12 - |A|\n", ""},
      {"margin beyond the line", ESC + "l" + Bytes({200}) + "A", "108 0 12 - |A|\n", "linker Rand 200 ungültig"},
      {"page length from the paper", ESC + "C" + Bytes({0, 11}) + "A", "108 0 12 - |A|\n", "ESC C: Seitenlänge"},
      {"page length cut off", "A" + ESC + "C" + Bytes({0}), "108 0 12 - |A|\n", "ESC C: Folge am Ende"},
      {"raster graphics cut off", ESC + "." + Bytes({1, 10, 10, 1, 24, 0, 0xFE}), "", "ESC .: Folge am Ende"},
  };
  for (const NotedCase& c : cases) ExpectModelAndNote(c);
}

// Every ESC command takes its parameter bytes, drawn or not: none of them is printed,
// none of them is taken for a command of its own.
TEST(PageModel, UndrawnCommandsTakeTheirParameters) {
  const std::string A = "108 0 12 - |A|\n";
  // The A behind each command shows that exactly the right number of bytes was taken. ESC . with 2
  // rows of 9 dots takes 2 * 2 = 4 data bytes. In the run-length row, 40 dots are 5 bytes: FE
  // repeats the 7 three times, and 1 announces the two literal bytes 8 and 9. ESC & takes three
  // bytes per character and then 3 per column, so 3 and 6 here. In ESC b the first 0 is the
  // channel and not the closing NUL.
  const NotedCase cases[] = {
      {"ESC EM: cut-sheet feeder", ESC + "\x19" "4A", A, ""},
      {"ESC U: one direction", ESC + "U1A", A, ""},
      {"ESC k: typeface", ESC + "k" + Bytes({1}) + "A", A, ""},
      {"ESC t: character table", ESC + "t" + Bytes({1}) + "A", A, ""},
      {"ESC ?: graphics mode", ESC + "?K" + Bytes({1}) + "A", A, ""},
      {"ESC /: tab channel", ESC + "/" + Bytes({1}) + "A", A, ""},
      {"ESC : copies the ROM", ESC + ":" + Bytes({0, 0, 0}) + "A", A, ""},
      {"ESC b: channel byte, then stops to NUL", ESC + "b" + Bytes({0, 10, 20, 0}) + "A", A, ""},
      {"ESC r: colour", ESC + "r" + Bytes({1}) + "A", A, "ESC r wird nicht dargestellt"},
      {"ESC c: motion index", ESC + "c" + Bytes({10, 0}) + "A", A, "ESC c wird nicht dargestellt"},
      {"ESC X: pitch and point", ESC + "X" + Bytes({0, 20, 0}) + "A", A, "ESC X wird nicht dargestellt"},
      {"ESC j: reverse feed", ESC + "j" + Bytes({10}) + "A", A, "ESC j wird nicht dargestellt"},
      {"ESC p: proportional", ESC + "p1A", A, "ESC p wird nicht dargestellt"},
      {"ESC SP: character spacing", ESC + " " + Bytes({4}) + "A", A, "ESC 0x20 wird nicht dargestellt"},
      {"ESC e 1: vertical tabs", ESC + "e" + Bytes({1, 4}) + "A", A, "ESC e wird nicht dargestellt"},
      {"ESC ^: 9-needle graphics", ESC + "^" + Bytes({0, 2, 0, 1, 2, 3, 4}) + "A", A, "ESC ^: Grafik"},
      {"ESC . raster", ESC + "." + Bytes({0, 10, 10, 2, 9, 0, 1, 2, 3, 4}) + "A", A, "ESC .: Grafik"},
      {"ESC . run-length raster", ESC + "." + Bytes({1, 10, 10, 1, 40, 0, 0xFE, 7, 1, 8, 9}) + "A", A, "ESC .: Grafik"},
      {"ESC &: own characters", ESC + "&" + Bytes({0, 65, 66, 0, 1, 0, 1, 2, 3, 0, 2, 0, 1, 2, 3, 4, 5, 6}) + "A", A,
       "eigene Zeichen"},
      {"ESC f 0 n skips columns", "A" + ESC + "f" + Bytes({0, 3}) + "B", "108 0 12 - |A|\n108 48 12 - |B|\n", ""},
      {"ESC f 1 n feeds lines", "A" + ESC + "f" + Bytes({1, 10}) + "B", "108 0 12 - |A|\n468 0 12 - |B|\n", ""},
      {"ESC e 0 n sets the tab step", ESC + "e" + Bytes({0, 4}) + "A\tB", "108 0 12 - |A|\n108 48 12 - |B|\n", ""},
  };
  for (const NotedCase& c : cases) ExpectModelAndNote(c);
}

TEST(PageModel, NotesAreCapped) {
  // Each of the 500 unknown control bytes would give a note of its own; 100 are kept and one
  // closing line counts the other 400, which makes 101.
  const PageModel model = ParsePrinterStream(std::string(500, '\x05'), PageFormat{});
  ASSERT_EQ(model.notes.size(), 101u);
  EXPECT_EQ(model.notes.back(), "400 weitere Hinweise unterdrückt");
}

}  // namespace
}  // namespace render
