#include "render/stream_parser.h"

#include <algorithm>
#include <cstdio>

namespace render {
namespace {

constexpr std::size_t kMaxNotes = 100;

constexpr uint8_t ESC = 27;

}  // namespace

StreamParser::StreamParser(ByteReader& reader, const PageFormat& format, PageSink& sink)
    : reader_(reader), format_(format), sink_(sink), y_(format.topMargin) {}

std::vector<std::string> StreamParser::Run() {
  while (!sinkFailed_ && reader_.Has(1)) Step();
  if (pageOpen_) EmitPage();
  if (suppressedNotes_ > 0)
    notes_.push_back(std::to_string(suppressedNotes_) + " weitere Hinweise unterdrückt");
  return std::move(notes_);
}

// ---- reading ---------------------------------------------------------------

// True when n parameter bytes follow a command that began at `start`; false (and the
// rest of the stream skipped) when the stream ends first.
bool StreamParser::Parameters(std::size_t n, std::size_t start, const std::string& name) {
  if (reader_.Has(n)) return true;
  Note(start, name + ": Folge am Ende abgeschnitten");
  reader_.Skip(n);
  return false;
}

void StreamParser::Note(std::size_t offset, const std::string& text) {
  if (notes_.size() >= kMaxNotes) {
    ++suppressedNotes_;
    return;
  }
  notes_.push_back("Byte " + std::to_string(offset) + ": " + text);
}

std::string StreamParser::CommandName(uint8_t command) {
  char buffer[16];
  if (command > 32 && command < 127)
    std::snprintf(buffer, sizeof buffer, "ESC %c", command);
  else
    std::snprintf(buffer, sizeof buffer, "ESC 0x%02X", command);
  return buffer;
}

// ESC/P accepts both 0/1 and the digits '0'/'1' for a switch.
bool StreamParser::Switch(const EscapeCall& call, bool& on) {
  const uint8_t value = call.p[0];
  if (value == 0 || value == '0' || value == 1 || value == '1') {
    on = (value & 1) != 0;
    return true;
  }
  Note(call.start, CommandName(call.command) + " mit ungültigem Wert " + std::to_string(value) +
                       " übergangen");
  return false;
}

// ---- the head and the sheets -------------------------------------------------

int StreamParser::CharWidth() const {
  int width = state_.pitchWidth;
  if (state_.condensed && width == kPicaWidth) width = 7;   // 17.1 cpi
  if (state_.condensed && width == kEliteWidth) width = 6;  // 20 cpi
  if (state_.doubleWidth || state_.doubleWidthLine) width *= 2;
  return width;
}

uint16_t StreamParser::CharEffects() const {
  uint16_t effects = state_.effects;
  if (state_.condensed && state_.pitchWidth != kFifteenWidth) effects |= kCondensed;
  if (state_.doubleWidth || state_.doubleWidthLine) effects |= kDoubleWidth;
  return effects;
}

void StreamParser::LineFeed(int distance) {
  CarriageReturn();
  state_.doubleWidthLine = false;
  Feed(distance);
}

// Moves the paper; a line whose cell would reach into the bottom margin goes to the
// top of the next sheet, and feeding past a whole sheet leaves it blank, as
// continuous paper would.
void StreamParser::Feed(int distance) {
  y_ += distance;
  const int limit = PaperHeight(format_.paper) - format_.bottomMargin;
  if (y_ + kCellHeight > limit && y_ > format_.topMargin) NextSheet();
}

// The sheet under the head leaves the printer: begun or blank, it is a page.
void StreamParser::NextSheet() {
  EmitPage();
  pageOpen_ = false;
  y_ = format_.topMargin;
}

void StreamParser::EmitPage() {
  if (!sinkFailed_) sinkFailed_ = !sink_.AddPage(page_);
  page_.lines.clear();
}

// Ejects the sheet; a sheet ejected before anything was printed on it is blank.
void StreamParser::FormFeed() {
  CarriageReturn();
  state_.doubleWidthLine = false;
  NextSheet();
}

// The line under the head; the sheet it lies on is begun with its first character
// (a sheet that is never begun is not a page: the paper after the last eject).
PrintedLine& StreamParser::CurrentLine() {
  pageOpen_ = true;
  std::vector<PrintedLine>& lines = page_.lines;
  if (lines.empty() || lines.back().y != y_) lines.push_back(PrintedLine{y_, {}});
  return lines.back();
}

void StreamParser::Print(uint8_t glyph) {
  const int width = CharWidth();
  if (x_ + width > state_.rightMargin && x_ > state_.leftMargin) LineFeed(state_.lineSpacing);
  CurrentLine().chars.push_back(PrintedChar{x_, width, glyph, CharEffects()});
  x_ += width;
}

void StreamParser::Tab() {
  const int step = state_.tabColumns * CharWidth();
  MoveRight(state_.leftMargin + ((x_ - state_.leftMargin) / step + 1) * step);
}

// Positions beyond the right margin are ignored, as the printer does.
void StreamParser::MoveRight(int target) {
  if (target <= state_.rightMargin) x_ = target;
}

void StreamParser::SetEffect(uint16_t bit, bool on) {
  state_.effects = on ? (state_.effects | bit) : (state_.effects & ~bit);
}

void StreamParser::SetMargin(bool left, int columns, std::size_t start) {
  const int position = columns * state_.pitchWidth;
  const int newLeft = left ? position : state_.leftMargin;
  const int newRight = left ? state_.rightMargin : position;
  if (newLeft >= newRight || newRight > kPrintLineWidth) {
    Note(start, std::string(left ? "linker" : "rechter") + " Rand " + std::to_string(columns) +
                    " ungültig, übergangen");
    return;
  }
  const bool atLineStart = x_ == state_.leftMargin;
  state_.leftMargin = newLeft;
  state_.rightMargin = newRight;
  if (atLineStart || x_ < newLeft) x_ = newLeft;
}

// ---- control codes -------------------------------------------------------------

void StreamParser::Step() {
  const std::size_t start = reader_.offset();
  const uint8_t byte = reader_.Take();
  switch (byte) {
    case 13: CarriageReturn(); return;
    case 10: LineFeed(state_.lineSpacing); return;
    case 11: LineFeed(state_.lineSpacing); return;  // no vertical tabs are set
    case 12: FormFeed(); return;
    case 9: Tab(); return;
    case 8: x_ = std::max(state_.leftMargin, x_ - CharWidth()); return;
    case 14: state_.doubleWidthLine = true; return;
    case 20: state_.doubleWidthLine = false; return;
    case 15: state_.condensed = true; return;
    case 18: state_.condensed = false; return;
    case 0: case 7: case 17: case 19: case 24: case 127: return;  // nothing to show
    case ESC: Escape(start); return;
    default:
      if (byte < 32) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "0x%02X", byte);
        Note(start, std::string("unbekanntes Steuerzeichen ") + buffer + " übersprungen");
        return;
      }
      Print(byte);
  }
}

// ---- blocks of data ------------------------------------------------------------

void StreamParser::SkipToNul(std::size_t start, const std::string& name) {
  if (!reader_.SkipPast('\0')) Note(start, name + ": Folge am Ende abgeschnitten");
}

// Graphics: `columns` columns of `bytesPerColumn` bytes.
void StreamParser::SkipBlock(std::size_t start, const std::string& name, std::size_t columns,
                             std::size_t bytesPerColumn) {
  if (!reader_.Skip(columns * bytesPerColumn)) {
    Note(start, name + ": Folge am Ende abgeschnitten");
    return;
  }
  Note(start, name + ": Grafik wird nicht dargestellt");
}

// ESC ( c nL nH data: the extended commands; "^" prints its data as glyphs, so
// that any byte, control codes included, can be put on paper.
void StreamParser::Extended(std::size_t start) {
  if (!Parameters(3, start, "ESC (")) return;
  const uint8_t command = reader_.Take();
  const std::size_t low = reader_.Take();
  const std::size_t length = low + 256 * static_cast<std::size_t>(reader_.Take());
  const std::string name = std::string("ESC ( ") + static_cast<char>(command);
  if (!Parameters(length, start, name)) return;
  if (command == '^') {
    for (std::size_t i = 0; i < length; ++i) Print(reader_.Take());
  } else if (command == '-' && length == 3) {
    reader_.Skip(2);
    SetEffect(kUnderline, reader_.Take() != 0);
  } else {
    reader_.Skip(length);
    Note(start, name + " wird nicht dargestellt");
  }
}

int PaperHeight(Paper paper) { return paper == Paper::kA4 ? 2525 : 2376; }  // 297 mm, 11 in
double PaperWidthInches(Paper paper) { return paper == Paper::kA4 ? 210 / 25.4 : 8.5; }
const char* PaperName(Paper paper) { return paper == Paper::kA4 ? "a4" : "letter"; }

std::vector<std::string> ParsePrinterStream(ByteReader& reader, const PageFormat& format,
                                            PageSink& sink) {
  return StreamParser(reader, format, sink).Run();
}

PageModel ParsePrinterStream(std::string_view bytes, const PageFormat& format) {
  struct Collect : PageSink {
    std::vector<Page>& pages;
    explicit Collect(std::vector<Page>& p) : pages(p) {}
    bool AddPage(const Page& page) override {
      pages.push_back(page);
      return true;
    }
  };
  PageModel model;
  model.format = format;
  Collect collect(model.pages);
  ByteReader reader(bytes);
  model.notes = ParsePrinterStream(reader, format, collect);
  return model;
}

}  // namespace render
