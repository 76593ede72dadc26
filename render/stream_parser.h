// The ESC/P interpreter behind ParsePrinterStream: one pass over the bytes, a printer
// state (pitch, spacing, margins, effects, tabs) and a head position that places each
// printable byte on the current sheet. The control codes are handled here, the ESC
// commands in escape_commands.cpp from one table of command, parameter count and
// action.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/byte_reader.h"
#include "render/page_model.h"

namespace render {

inline constexpr int kPicaWidth = 12;        // 10 cpi in 1/120 inch
inline constexpr int kEliteWidth = 10;       // 12 cpi
inline constexpr int kFifteenWidth = 8;      // 15 cpi (condensed has no effect on it)
inline constexpr int kPrintLineWidth = 960;  // 8 inches: 80 columns at 10 cpi
inline constexpr int kSixLinesPerInch = 36;

struct PrinterState {
  int pitchWidth = kPicaWidth;
  bool condensed = false;
  bool doubleWidth = false;      // ESC W
  bool doubleWidthLine = false;  // SO: until the end of the line
  uint16_t effects = 0;          // the remaining effect bits
  int lineSpacing = kSixLinesPerInch;
  int leftMargin = 0;
  int rightMargin = kPrintLineWidth;
  int tabColumns = 8;  // horizontal tab stops every so many characters
};

class StreamParser {
 public:
  StreamParser(ByteReader& reader, const PageFormat& format, PageSink& sink);
  std::vector<std::string> Run();

 private:
  // One ESC command as read: its first byte's offset and its parameter bytes.
  struct EscapeCall {
    std::size_t start = 0;
    uint8_t command = 0;
    uint8_t p[6] = {};
    int Word() const { return p[0] + 256 * p[1]; }  // nL nH
  };
  struct EscapeCommand {
    uint8_t command;
    uint8_t parameters;  // fixed bytes after the command; actions read any more
    void (*action)(StreamParser&, const EscapeCall&);  // null: nothing on paper
  };
  static const EscapeCommand* FindEscape(uint8_t command);  // null: unknown

  // Reading.
  bool Parameters(std::size_t n, std::size_t start, const std::string& name);
  void Note(std::size_t offset, const std::string& text);
  static std::string CommandName(uint8_t command);
  bool Switch(const EscapeCall& call, bool& on);

  // The head and the sheets.
  int CharWidth() const;
  uint16_t CharEffects() const;
  void CarriageReturn() { x_ = state_.leftMargin; }
  void LineFeed(int distance);
  void Feed(int distance);
  void NextSheet();
  void EmitPage();
  void FormFeed();
  PrintedLine& CurrentLine();
  void Print(uint8_t glyph);
  void Tab();
  void MoveRight(int target);
  void SetEffect(uint16_t bit, bool on);
  void SetMargin(bool left, int columns, std::size_t start);

  // Commands.
  void Step();
  void Escape(std::size_t start);
  void SkipToNul(std::size_t start, const std::string& name);
  void SkipBlock(std::size_t start, const std::string& name, std::size_t columns,
                 std::size_t bytesPerColumn);
  void SkipRaster(const EscapeCall& call);
  void SkipUserCharacters(const EscapeCall& call);
  void Extended(std::size_t start);

  ByteReader& reader_;
  PageFormat format_;
  PageSink& sink_;
  bool sinkFailed_ = false;
  Page page_;              // the sheet under the head
  bool pageOpen_ = true;   // the head stands on the first sheet from the start
  PrinterState state_;
  int x_ = 0;
  int y_ = 0;
  std::vector<std::string> notes_;
  std::size_t suppressedNotes_ = 0;
};

}  // namespace render
