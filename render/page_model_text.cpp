// The text form of the page model (format in page_model.h).
#include <cstdio>

#include "platform/cp437.h"
#include "render/page_model.h"

namespace render {
namespace {

// The backslash is doubled so that a printed one cannot be taken for the start of an escape such
// as "\x1B". A bar is written as it is, so the run ends at the last bar of the line, not at the
// first.
void AppendGlyph(std::string& out, uint8_t glyph) {
  if (glyph == '\\') {
    out += "\\\\";
  } else if (glyph >= 0x20 && glyph < 0x7F) {
    out += static_cast<char>(glyph);
  } else if (glyph >= 0x80 && glyph < 0xFF) {
    out += cp437::GlyphToUtf8(glyph);
  } else {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", glyph);
    out += buffer;
  }
}

// The positions must meet exactly: after x 24 with width 7 only x 31 continues. A character
// printed over the previous one therefore starts a new run.
bool ContinuesRun(const PrintedChar& previous, const PrintedChar& next) {
  return next.x == previous.x + previous.width && next.width == previous.width &&
         next.effects == previous.effects;
}

}  // namespace

std::string EffectLetters(uint16_t effects) {
  // The place of a letter is the bit number in Effect, so both must change together; 0x0009 (bits
  // 0 and 3) gives "BU".
  static constexpr char kLetters[] = "BDIU^_HWCQ";
  std::string letters;
  for (int bit = 0; kLetters[bit] != 0; ++bit)
    if (effects & (1u << bit)) letters += kLetters[bit];
  return letters.empty() ? "-" : letters;
}

std::string PageModelText(const PageModel& model) {
  std::string out = std::string("paper ") + PaperName(model.format.paper) + "\n";
  for (std::size_t p = 0; p < model.pages.size(); ++p) {
    out += "page " + std::to_string(p + 1) + "\n";
    for (const PrintedLine& line : model.pages[p].lines) {
      const std::vector<PrintedChar>& chars = line.chars;
      for (std::size_t i = 0; i < chars.size();) {
        const PrintedChar& first = chars[i];
        out += std::to_string(line.y) + " " + std::to_string(first.x) + " " +
               std::to_string(first.width) + " " + EffectLetters(first.effects) + " |";
        AppendGlyph(out, first.glyph);
        // Steps past the first character before testing, so the outer loop, which has no step of
        // its own, moves on with every run.
        for (++i; i < chars.size() && ContinuesRun(chars[i - 1], chars[i]); ++i)
          AppendGlyph(out, chars[i].glyph);
        out += "|\n";
      }
    }
  }
  return out;
}

}  // namespace render
