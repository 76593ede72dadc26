// The ESC commands of Epson ESC/P and ESC/P 2: every command a printer of the two
// knows, with the number of parameter bytes that follow it, so that a command that is
// not drawn still takes its parameters and none of them is printed as text.
// Commands that change nothing on paper have no action; those that would change it
// but are not drawn (colour, reverse feed, proportional spacing, graphics) are noted.
#include <algorithm>
#include <iterator>

#include "render/stream_parser.h"

namespace render {

const StreamParser::EscapeCommand* StreamParser::FindEscape(uint8_t command) {
  using P = StreamParser;
  using C = EscapeCall;
  // What is not drawn: a note, and the parameters already taken.
  constexpr auto undrawn = [](P& p, const C& c) {
    p.Note(c.start, CommandName(c.command) + " wird nicht dargestellt");
  };
  static constexpr EscapeCommand kCommands[] = {
      // Reset, line spacing and paper feed.
      {'@', 0, [](P& p, const C&) { p.state_ = PrinterState{}; p.CarriageReturn(); }},
      {'0', 0, [](P& p, const C&) { p.state_.lineSpacing = 27; }},  // 1/8 inch
      {'1', 0, [](P& p, const C&) { p.state_.lineSpacing = 21; }},  // 7/72 inch
      {'2', 0, [](P& p, const C&) { p.state_.lineSpacing = kSixLinesPerInch; }},
      {'3', 1, [](P& p, const C& c) { p.state_.lineSpacing = c.p[0]; }},            // n/216
      {'A', 1, [](P& p, const C& c) { p.state_.lineSpacing = 3 * c.p[0]; }},        // n/72
      {'+', 1, [](P& p, const C& c) { p.state_.lineSpacing = (c.p[0] * 3 + 2) / 5; }},  // n/360
      {'J', 1, [](P& p, const C& c) { p.Feed(c.p[0]); }},
      {'j', 1, undrawn},  // reverse feed
      {'f', 2, [](P& p, const C& c) {  // skip n columns (m = 0) or n lines (m = 1)
         if (c.p[0] == 1 || c.p[0] == '1') {
           for (int i = 0; i < c.p[1]; ++i) p.LineFeed(p.state_.lineSpacing);
         } else {
           p.MoveRight(p.x_ + c.p[1] * p.CharWidth());  // the printer's underline across it is not drawn
         }
       }},
      {'C', 1, [](P& p, const C& c) {  // page length: the sheet size comes from the paper format
         if (c.p[0] == 0) {  // ESC C NUL n: the length in inches
           if (!p.Parameters(1, c.start, CommandName(c.command))) return;
           p.reader_.Take();
         }
         p.Note(c.start, CommandName(c.command) + ": Seitenlänge kommt vom Papierformat");
       }},
      {'N', 1, nullptr},  // skip over perforation
      {'O', 0, nullptr},
      {'/', 1, nullptr},  // vertical tab channel
      {'B', 0, [](P& p, const C& c) { p.SkipToNul(c.start, CommandName(c.command)); }},
      {'b', 1, [](P& p, const C& c) { p.SkipToNul(c.start, CommandName(c.command)); }},
      {'e', 2, [](P& p, const C& c) {  // tab stops every n columns (m = 0) or lines (m = 1)
         if ((c.p[0] == 0 || c.p[0] == '0') && c.p[1] > 0) p.state_.tabColumns = c.p[1];
         else p.Note(c.start, CommandName(c.command) + " wird nicht dargestellt");
       }},
      {'D', 0, [](P& p, const C& c) { p.SkipToNul(c.start, CommandName(c.command)); }},
      // Pitch, width and effects.
      {'P', 0, [](P& p, const C&) { p.state_.pitchWidth = kPicaWidth; }},
      {'M', 0, [](P& p, const C&) { p.state_.pitchWidth = kEliteWidth; }},
      {'g', 0, [](P& p, const C&) { p.state_.pitchWidth = kFifteenWidth; }},
      {15, 0, [](P& p, const C&) { p.state_.condensed = true; }},
      {14, 0, [](P& p, const C&) { p.state_.doubleWidthLine = true; }},
      {'E', 0, [](P& p, const C&) { p.SetEffect(kBold, true); }},
      {'F', 0, [](P& p, const C&) { p.SetEffect(kBold, false); }},
      {'G', 0, [](P& p, const C&) { p.SetEffect(kDoubleStrike, true); }},
      {'H', 0, [](P& p, const C&) { p.SetEffect(kDoubleStrike, false); }},
      {'4', 0, [](P& p, const C&) { p.SetEffect(kItalic, true); }},
      {'5', 0, [](P& p, const C&) { p.SetEffect(kItalic, false); }},
      {'T', 0, [](P& p, const C&) { p.SetEffect(kSuperscript | kSubscript, false); }},
      {'W', 1, [](P& p, const C& c) {
         bool on = false;
         if (p.Switch(c, on)) p.state_.doubleWidth = on;
       }},
      {'w', 1, [](P& p, const C& c) {
         bool on = false;
         if (p.Switch(c, on)) p.SetEffect(kDoubleHeight, on);
       }},
      {'-', 1, [](P& p, const C& c) {
         bool on = false;
         if (p.Switch(c, on)) p.SetEffect(kUnderline, on);
       }},
      {'x', 1, [](P& p, const C& c) {
         bool on = false;
         if (p.Switch(c, on)) p.SetEffect(kLetterQuality, on);
       }},
      {'S', 1, [](P& p, const C& c) {
         bool on = false;
         if (!p.Switch(c, on)) return;
         p.SetEffect(kSuperscript | kSubscript, false);
         p.SetEffect(on ? kSubscript : kSuperscript, true);
       }},
      {'!', 1, [](P& p, const C& c) {  // master select
         const uint8_t n = c.p[0];
         p.state_.pitchWidth = (n & 1) ? kEliteWidth : kPicaWidth;
         p.state_.condensed = (n & 4) != 0;
         p.SetEffect(kBold, n & 8);
         p.SetEffect(kDoubleStrike, n & 16);
         p.state_.doubleWidth = (n & 32) != 0;
         p.SetEffect(kItalic, n & 64);
         p.SetEffect(kUnderline, n & 128);
       }},
      {'p', 1, undrawn},  // proportional spacing
      {' ', 1, undrawn},  // extra space between characters
      {'c', 2, undrawn},  // horizontal motion index
      {'X', 3, undrawn},  // pitch and point size
      {'q', 1, undrawn},  // outline and shadow
      {'r', 1, undrawn},  // colour
      {'R', 1, undrawn},  // national character set
      {'k', 1, nullptr},  // typeface
      {'a', 1, nullptr},  // justification
      {'t', 1, nullptr},  // character table
      {'%', 1, nullptr},  // user-defined characters on or off
      {':', 3, nullptr},  // copy the ROM characters
      {'&', 3, [](P& p, const C& c) { p.SkipUserCharacters(c); }},
      // Margins and positions.
      {'l', 1, [](P& p, const C& c) { p.SetMargin(true, c.p[0], c.start); }},
      {'Q', 1, [](P& p, const C& c) { p.SetMargin(false, c.p[0], c.start); }},
      {'$', 2, [](P& p, const C& c) { p.MoveRight(p.state_.leftMargin + 2 * c.Word()); }},  // 1/60
      {'\\', 2, [](P& p, const C& c) {
         p.MoveRight(std::max(p.state_.leftMargin, p.x_ + static_cast<int16_t>(c.Word())));
       }},
      // Graphics.
      {'K', 2, [](P& p, const C& c) { p.SkipBlock(c.start, CommandName(c.command), c.Word(), 1); }},
      {'L', 2, [](P& p, const C& c) { p.SkipBlock(c.start, CommandName(c.command), c.Word(), 1); }},
      {'Y', 2, [](P& p, const C& c) { p.SkipBlock(c.start, CommandName(c.command), c.Word(), 1); }},
      {'Z', 2, [](P& p, const C& c) { p.SkipBlock(c.start, CommandName(c.command), c.Word(), 1); }},
      {'*', 3, [](P& p, const C& c) {  // m nL nH: 8, 24 or 48 dots a column
         const int m = c.p[0];
         p.SkipBlock(c.start, CommandName(c.command), c.p[1] + 256 * c.p[2], m >= 64 ? 6 : m >= 32 ? 3 : 1);
       }},
      {'^', 3, [](P& p, const C& c) {  // 9-needle graphics: two bytes a column
         p.SkipBlock(c.start, CommandName(c.command), c.p[1] + 256 * c.p[2], 2);
       }},
      {'.', 6, [](P& p, const C& c) { p.SkipRaster(c); }},
      {'?', 2, nullptr},  // graphics mode for ESC K, L, Y, Z
      {'(', 0, [](P& p, const C& c) { p.Extended(c.start); }},
      // The printer itself: paper sensors, direction, speed, bit 8, control codes.
      {'6', 0, nullptr}, {'7', 0, nullptr}, {'8', 0, nullptr}, {'9', 0, nullptr},
      {'<', 0, nullptr}, {'#', 0, nullptr}, {'=', 0, nullptr}, {'>', 0, nullptr},
      {'U', 1, nullptr}, {'s', 1, nullptr}, {'I', 1, nullptr}, {'i', 1, nullptr},
      {'m', 1, nullptr}, {25, 1, nullptr},  // EM: the cut-sheet feeder
  };
  static_assert(std::all_of(std::begin(kCommands), std::end(kCommands),
                            [](const EscapeCommand& e) { return e.parameters <= std::size(EscapeCall{}.p); }));
  const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [command](const EscapeCommand& e) { return e.command == command; });
  return found == std::end(kCommands) ? nullptr : found;
}

void StreamParser::Escape(std::size_t start) {
  if (!Parameters(1, start, "ESC")) return;
  EscapeCall call;
  call.start = start;
  call.command = reader_.Take();
  const EscapeCommand* command = FindEscape(call.command);
  if (command == nullptr) {
    Note(start, CommandName(call.command) + " unbekannt, übersprungen");
    return;
  }
  if (!Parameters(command->parameters, start, CommandName(call.command))) return;
  const std::size_t count = std::min<std::size_t>(command->parameters, std::size(call.p));
  for (std::size_t i = 0; i < count; ++i) call.p[i] = reader_.Take();
  if (command->action != nullptr) command->action(*this, call);
}

// ESC . c v h m nL nH: m rows of nL + 256 nH dots, packed eight to a byte, run-length
// encoded when c is 1 (a count byte below 128 is followed by count + 1 bytes, one
// above by one byte repeated 257 - count times).
void StreamParser::SkipRaster(const EscapeCall& call) {
  const std::string name = CommandName(call.command);
  const std::size_t dots = call.p[4] + 256 * static_cast<std::size_t>(call.p[5]);
  std::size_t bytes = call.p[3] * ((dots + 7) / 8);
  if (call.p[0] != 1) return SkipBlock(call.start, name, bytes, 1);
  while (bytes > 0) {
    if (!Parameters(1, call.start, name)) return;
    const uint8_t count = reader_.Take();
    const std::size_t run = count < 128 ? count + 1u : 257u - count;
    const std::size_t stored = count < 128 ? run : 1;
    if (!reader_.Skip(stored)) {
      Note(call.start, name + ": Folge am Ende abgeschnitten");
      return;
    }
    bytes -= std::min(bytes, run);
  }
  Note(call.start, name + ": Grafik wird nicht dargestellt");
}

// ESC & NUL n m, then for each character from n to m: a0 a1 a2 and a1 columns of
// three bytes (the 24-needle form).
void StreamParser::SkipUserCharacters(const EscapeCall& call) {
  const std::string name = CommandName(call.command);
  for (int character = call.p[1]; character <= call.p[2]; ++character) {
    if (!Parameters(3, call.start, name)) return;
    reader_.Take();
    const std::size_t columns = reader_.Take();
    reader_.Take();
    if (!reader_.Skip(3 * columns)) {
      Note(call.start, name + ": Folge am Ende abgeschnitten");
      return;
    }
  }
  Note(call.start, name + ": eigene Zeichen werden nicht dargestellt");
}

}  // namespace render
