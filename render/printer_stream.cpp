// The ESC/P interpreter behind ParsePrinterStream: one pass over the bytes, a printer
// state (pitch, spacing, margins, effects) and a head position that places each
// printable byte on the current sheet.
#include <algorithm>
#include <cstdio>

#include "render/page_model.h"

namespace render {
namespace {

constexpr int kPicaWidth = 12;      // 10 cpi in 1/120 inch
constexpr int kEliteWidth = 10;     // 12 cpi
constexpr int kFifteenWidth = 8;    // 15 cpi (condensed has no effect on it)
constexpr int kPrintLineWidth = 960;  // 8 inches: 80 columns at 10 cpi
constexpr int kSixLinesPerInch = 36;
constexpr std::size_t kMaxNotes = 100;

constexpr uint8_t ESC = 27;

struct PrinterState {
  int pitchWidth = kPicaWidth;
  bool condensed = false;
  bool doubleWidth = false;      // ESC W
  bool doubleWidthLine = false;  // SO: until the end of the line
  uint16_t effects = 0;          // the remaining effect bits
  int lineSpacing = kSixLinesPerInch;
  int leftMargin = 0;
  int rightMargin = kPrintLineWidth;
};

class StreamParser {
 public:
  StreamParser(std::string_view bytes, const PageFormat& format) : bytes_(bytes) {
    model_.format = format;
    model_.pages.emplace_back();
    y_ = format.topMargin;
  }

  PageModel Run() {
    while (pos_ < bytes_.size()) Step();
    if (suppressedNotes_ > 0)
      model_.notes.push_back(std::to_string(suppressedNotes_) + " weitere Hinweise unterdrückt");
    return std::move(model_);
  }

 private:
  // ---- reading -------------------------------------------------------------

  // Reads n parameter bytes after a command that began at `start`; false (and the
  // rest of the stream skipped) when the stream ends first.
  bool Parameters(std::size_t n, std::size_t start, std::string_view name) {
    if (bytes_.size() - pos_ >= n) return true;
    Note(start, std::string(name) + ": Folge am Ende abgeschnitten");
    pos_ = bytes_.size();
    return false;
  }
  uint8_t Take() { return static_cast<uint8_t>(bytes_[pos_++]); }

  void Note(std::size_t offset, const std::string& text) {
    if (model_.notes.size() >= kMaxNotes) {
      ++suppressedNotes_;
      return;
    }
    model_.notes.push_back("Byte " + std::to_string(offset) + ": " + text);
  }

  static std::string CommandName(uint8_t command) {
    char buffer[16];
    if (command > 32 && command < 127)
      std::snprintf(buffer, sizeof buffer, "ESC %c", command);
    else
      std::snprintf(buffer, sizeof buffer, "ESC 0x%02X", command);
    return buffer;
  }

  // ESC/P accepts both 0/1 and the digits '0'/'1' for a switch.
  bool Switch(uint8_t value, bool& on, std::size_t start, uint8_t command) {
    if (value == 0 || value == '0' || value == 1 || value == '1') {
      on = (value & 1) != 0;
      return true;
    }
    Note(start, CommandName(command) + " mit ungültigem Wert " + std::to_string(value) +
                    " übergangen");
    return false;
  }

  // ---- the head and the sheets ---------------------------------------------

  int CharWidth() const {
    int width = state_.pitchWidth;
    if (state_.condensed && width == kPicaWidth) width = 7;        // 17.1 cpi
    if (state_.condensed && width == kEliteWidth) width = 6;       // 20 cpi
    if (state_.doubleWidth || state_.doubleWidthLine) width *= 2;
    return width;
  }
  uint16_t CharEffects() const {
    uint16_t effects = state_.effects;
    if (state_.condensed && state_.pitchWidth != kFifteenWidth) effects |= kCondensed;
    if (state_.doubleWidth || state_.doubleWidthLine) effects |= kDoubleWidth;
    return effects;
  }

  void CarriageReturn() { x_ = state_.leftMargin; }
  void LineFeed(int distance) {
    CarriageReturn();
    state_.doubleWidthLine = false;
    Feed(distance);
  }
  // Moves the paper; a line whose cell would reach into the bottom margin goes to the
  // top of the next sheet, and feeding past a whole sheet leaves it blank, as
  // continuous paper would.
  void Feed(int distance) {
    y_ += distance;
    const int limit = PaperHeight(model_.format.paper) - model_.format.bottomMargin;
    if (y_ + kCellHeight > limit && y_ > model_.format.topMargin) NextSheet();
  }
  void NextSheet() {
    if (!pageOpen_) model_.pages.emplace_back();
    pageOpen_ = false;
    y_ = model_.format.topMargin;
  }
  // Ejects the sheet; a sheet ejected before anything was printed on it is blank.
  void FormFeed() {
    CarriageReturn();
    state_.doubleWidthLine = false;
    NextSheet();
  }

  // The line under the head; the sheet it lies on is begun with its first character.
  PrintedLine& CurrentLine() {
    if (!pageOpen_) {
      model_.pages.emplace_back();
      pageOpen_ = true;
    }
    std::vector<PrintedLine>& lines = model_.pages.back().lines;
    if (lines.empty() || lines.back().y != y_) lines.push_back(PrintedLine{y_, {}});
    return lines.back();
  }

  void Print(uint8_t glyph) {
    const int width = CharWidth();
    if (x_ + width > state_.rightMargin && x_ > state_.leftMargin) LineFeed(state_.lineSpacing);
    CurrentLine().chars.push_back(PrintedChar{x_, width, glyph, CharEffects()});
    x_ += width;
  }

  void Tab() {
    const int step = 8 * CharWidth();
    const int next = state_.leftMargin + ((x_ - state_.leftMargin) / step + 1) * step;
    if (next <= state_.rightMargin) x_ = next;
  }

  // ---- commands --------------------------------------------------------------

  void Step() {
    const std::size_t start = pos_;
    const uint8_t byte = Take();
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

  void SetEffect(uint16_t bit, bool on) {
    state_.effects = on ? (state_.effects | bit) : (state_.effects & ~bit);
  }

  void SetMargin(bool left, int columns, std::size_t start) {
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

  void Escape(std::size_t start) {
    if (!Parameters(1, start, "ESC")) return;
    const uint8_t command = Take();
    const std::string name = CommandName(command);
    bool on = false;
    switch (command) {
      case '@': state_ = PrinterState{}; CarriageReturn(); return;
      case '0': state_.lineSpacing = 27; return;   // 1/8 inch
      case '1': state_.lineSpacing = 21; return;   // 7/72 inch
      case '2': state_.lineSpacing = kSixLinesPerInch; return;
      case 'P': state_.pitchWidth = kPicaWidth; return;
      case 'M': state_.pitchWidth = kEliteWidth; return;
      case 'g': state_.pitchWidth = kFifteenWidth; return;
      case 15: state_.condensed = true; return;
      case 14: state_.doubleWidthLine = true; return;
      case 'E': SetEffect(kBold, true); return;
      case 'F': SetEffect(kBold, false); return;
      case 'G': SetEffect(kDoubleStrike, true); return;
      case 'H': SetEffect(kDoubleStrike, false); return;
      case '4': SetEffect(kItalic, true); return;
      case '5': SetEffect(kItalic, false); return;
      case 'T': SetEffect(kSuperscript | kSubscript, false); return;
      case '6': case '7': case '8': case '9': case '<': case 'O': case '#': case '=':
      case '>':
        return;  // paper sensors, print direction, bit-8 handling: nothing on paper
      default: break;
    }
    // Commands with one parameter byte.
    static constexpr std::string_view kOneParameter = "3AJjlQWw-Sx!+kUsNtRpIa %i";
    if (kOneParameter.find(static_cast<char>(command)) != std::string_view::npos) {
      if (!Parameters(1, start, name)) return;
      const uint8_t n = Take();
      switch (command) {
        case '3': state_.lineSpacing = n; return;
        case 'A': state_.lineSpacing = 3 * n; return;
        case '+': state_.lineSpacing = (n * 3 + 2) / 5; return;  // n/360 inch
        case 'J': Feed(n); return;
        case 'l': SetMargin(true, n, start); return;
        case 'Q': SetMargin(false, n, start); return;
        case 'W': if (Switch(n, on, start, command)) state_.doubleWidth = on; return;
        case 'w': if (Switch(n, on, start, command)) SetEffect(kDoubleHeight, on); return;
        case '-': if (Switch(n, on, start, command)) SetEffect(kUnderline, on); return;
        case 'x': if (Switch(n, on, start, command)) SetEffect(kLetterQuality, on); return;
        case 'S':
          if (Switch(n, on, start, command)) {
            SetEffect(kSuperscript | kSubscript, false);
            SetEffect(on ? kSubscript : kSuperscript, true);
          }
          return;
        case '!':
          state_.pitchWidth = (n & 1) ? kEliteWidth : kPicaWidth;
          state_.condensed = (n & 4) != 0;
          SetEffect(kBold, n & 8);
          SetEffect(kDoubleStrike, n & 16);
          state_.doubleWidth = (n & 32) != 0;
          SetEffect(kItalic, n & 64);
          SetEffect(kUnderline, n & 128);
          return;
        case 'k': case 'U': case 's': case 'N': case 't': case 'I': case 'a': case '%':
        case 'i':
          return;  // typeface, direction, speed, perforation, tables: no change shown
        default:
          Note(start, name + " wird nicht dargestellt");  // reverse feed, proportional,
          return;                                         // national sets, spacing
      }
    }
    switch (command) {
      case '$': case '\\': {
        if (!Parameters(2, start, name)) return;
        const int low = Take();
        const int value = low + 256 * Take();
        // Positions beyond the right margin are ignored, as the printer does.
        const int target = command == '$' ? state_.leftMargin + 2 * value  // 1/60 inch
                                          : std::max(state_.leftMargin, x_ + static_cast<int16_t>(value));
        if (target <= state_.rightMargin) x_ = target;
        return;
      }
      case 'C': {  // page length: the sheet size comes from the paper format
        if (!Parameters(1, start, name)) return;
        if (Take() == 0) {  // ESC C 0 n: the length in inches
          if (!Parameters(1, start, name)) return;
          Take();
        }
        Note(start, name + ": Seitenlänge kommt vom Papierformat");
        return;
      }
      case ':':
        if (Parameters(3, start, name)) pos_ += 3;
        return;
      case 'B': case 'D': case 'b': SkipToNul(start, name); return;
      case 'K': case 'L': case 'Y': case 'Z': SkipBlock(start, name, 1); return;
      case '*': {
        if (!Parameters(1, start, name)) return;
        const uint8_t mode = Take();
        SkipBlock(start, name, mode >= 64 ? 6 : mode >= 32 ? 3 : 1);
        return;
      }
      case '(': Extended(start); return;
      default:
        Note(start, name + " unbekannt, übersprungen");
        return;
    }
  }

  void SkipToNul(std::size_t start, const std::string& name) {
    const std::size_t end = bytes_.find('\0', pos_);
    if (end == std::string_view::npos) {
      Note(start, name + ": Folge am Ende abgeschnitten");
      pos_ = bytes_.size();
      return;
    }
    pos_ = end + 1;
  }

  // Bit-image graphics: two length bytes, then columns of `bytesPerColumn` bytes.
  void SkipBlock(std::size_t start, const std::string& name, std::size_t bytesPerColumn) {
    if (!Parameters(2, start, name)) return;
    const std::size_t low = Take();
    const std::size_t columns = low + 256 * static_cast<std::size_t>(Take());
    if (!Parameters(columns * bytesPerColumn, start, name)) return;
    pos_ += columns * bytesPerColumn;
    Note(start, name + ": Grafik wird nicht dargestellt");
  }

  // ESC ( c n1 n2 data: the extended commands; "^" prints its data as glyphs, so
  // that any byte, control codes included, can be put on paper.
  void Extended(std::size_t start) {
    if (!Parameters(3, start, "ESC (")) return;
    const uint8_t command = Take();
    const std::size_t low = Take();
    const std::size_t length = low + 256 * static_cast<std::size_t>(Take());
    const std::string name = std::string("ESC ( ") + static_cast<char>(command);
    if (!Parameters(length, start, name)) return;
    const std::string_view data = bytes_.substr(pos_, length);
    pos_ += length;
    if (command == '^') {
      for (const char c : data) Print(static_cast<uint8_t>(c));
    } else if (command == '-' && length == 3) {
      SetEffect(kUnderline, data[2] != 0);
    } else {
      Note(start, name + " wird nicht dargestellt");
    }
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  PageModel model_;
  PrinterState state_;
  int x_ = 0;
  int y_ = 0;
  bool pageOpen_ = true;  // the head stands on the first sheet from the start
  std::size_t suppressedNotes_ = 0;
};

}  // namespace

int PaperHeight(Paper paper) { return paper == Paper::kA4 ? 2525 : 2376; }  // 297 mm, 11 in
double PaperWidthInches(Paper paper) { return paper == Paper::kA4 ? 210 / 25.4 : 8.5; }
const char* PaperName(Paper paper) { return paper == Paper::kA4 ? "a4" : "letter"; }

PageModel ParsePrinterStream(std::string_view bytes, const PageFormat& format) {
  return StreamParser(bytes, format).Run();
}

}  // namespace render
