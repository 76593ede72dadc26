// The page renderer's model: what a dot-matrix printer speaking Epson ESC/P would put
// on paper for a byte stream, page by page, line by line, character by character.
//
// Units are the printer's own: vertical positions in 1/216 inch (the finest line
// spacing step, so 1/6, 1/8 and 7/72 inch are whole numbers), horizontal positions
// and widths in 1/120 inch (10, 12 and 15 cpi, condensed 17.1 and 20 cpi, and double
// width all come out whole). A line's position is the top of its character cell
// measured from the top edge of the sheet; a character's position is measured from
// the printer's first column, which the writers place centred on the sheet for a
// print line of 8 inches.
//
// The stream is outside input. Whatever the parser cannot show (an unknown code, a
// sequence cut off by the end of the stream, a parameter out of range, graphics) is
// skipped and noted in `notes`; parsing never fails and never reads past the end.
// The parser hands each sheet on as soon as it is finished, so that a stream of any
// length is drawn with one sheet in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace render {

enum class Paper { kA4, kLetter };

struct PageFormat {
  Paper paper = Paper::kA4;
  int topMargin = 108;     // 1/216 inch: the first line's position on every sheet
  int bottomMargin = 108;  // 1/216 inch: no character cell reaches into it
};

// Sheet size in 1/216 inch (height) and in inches (width).
int PaperHeight(Paper paper);
double PaperWidthInches(Paper paper);
const char* PaperName(Paper paper);

// Effects of one printed character, as bits.
enum Effect : uint16_t {
  kBold = 1 << 0,
  kDoubleStrike = 1 << 1,
  kItalic = 1 << 2,
  kUnderline = 1 << 3,
  kSuperscript = 1 << 4,
  kSubscript = 1 << 5,
  kDoubleHeight = 1 << 6,
  kDoubleWidth = 1 << 7,
  kCondensed = 1 << 8,
  kLetterQuality = 1 << 9,
};

// Nominal height of a character cell: one line at 6 lines per inch.
inline constexpr int kCellHeight = 36;

struct PrintedChar {
  int x = 0;          // 1/120 inch from the first column
  int width = 12;     // advance in 1/120 inch (pitch, condensed, double width)
  uint8_t glyph = 0;  // code page 437
  uint16_t effects = 0;
};

struct PrintedLine {
  int y = 0;  // 1/216 inch from the top of the sheet
  std::vector<PrintedChar> chars;  // in the order printed (overprinting allowed)
};

struct Page {
  std::vector<PrintedLine> lines;  // by increasing y
};

struct PageModel {
  PageFormat format;
  std::vector<Page> pages;         // at least one
  std::vector<std::string> notes;  // what was skipped, with its byte offset (UTF-8)
};

class ByteReader;

// Receives the sheets one by one, in order, as the parser finishes them.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // False stops the parsing (the output could not be written).
  virtual bool AddPage(const Page& page) = 0;
};

// Reads the stream to its end, handing every sheet (at least one) to `sink`; returns
// the notes (at most 101: the last one says how many more were left out).
std::vector<std::string> ParsePrinterStream(ByteReader& reader, const PageFormat& format,
                                            PageSink& sink);

// The whole model of a stream held in memory.
PageModel ParsePrinterStream(std::string_view bytes, const PageFormat& format);

// The model as text, one stable line format for tests and for reading:
//
//   paper a4
//   page 1
//   108 0 12 - |  Datei-Liste für Diskette: DEMO|
//   144 24 7 C |ABC     TXT|
//
// After "paper" and each "page N" line, one line per run of characters: the line's y,
// the run's x, the width of each of its characters and its effects, then the glyphs
// between bars to the end of the line. A run is a stretch of one line with the same
// width and effects where each character follows the one before. Effects are letters
// in this order, "-" for none: B bold, D double strike, I italic, U underline,
// ^ superscript, _ subscript, H double height, W double width, C condensed,
// Q letter quality. Glyphs 0x80-0xFE are written as their UTF-8 characters, a
// backslash as "\\", and every other byte outside 0x20-0x7E as "\xNN".
std::string PageModelText(const PageModel& model);

// The effect letters of one character ("-" for none), as PageModelText writes them.
std::string EffectLetters(uint16_t effects);

}  // namespace render
