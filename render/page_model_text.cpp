// The text form of the page model (format in page_model.h), whole or sheet by sheet.
#include <cstdio>

#include "platform/cp437.h"
#include "render/output_file.h"
#include "render/page_model.h"
#include "render/page_writer.h"

namespace render {
namespace {

// A doubled backslash keeps a printed "\x1B" apart from the byte 0x1B, which is written that way.
// A bar is not escaped, so only the last bar on a line closes the run.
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

// After a character at x 24 with width 12, only one at x 36 continues the run; x 40 (a gap) or x
// 24 (overprinting) starts a new one, because the text gives just the run's first x.
bool ContinuesRun(const PrintedChar& previous, const PrintedChar& next) {
  return next.x == previous.x + previous.width && next.width == previous.width &&
         next.effects == previous.effects;
}

// "page N" and the runs of one sheet.
std::string PageText(const Page& page, std::size_t number) {
  std::string out = "page " + std::to_string(number) + "\n";
  for (const PrintedLine& line : page.lines) {
    const std::vector<PrintedChar>& chars = line.chars;
    // The inner loop advances i, at least once per run, and leaves it at the next run's first
    // character.
    for (std::size_t i = 0; i < chars.size();) {
      const PrintedChar& first = chars[i];
      out += std::to_string(line.y) + " " + std::to_string(first.x) + " " +
             std::to_string(first.width) + " " + EffectLetters(first.effects) + " |";
      AppendGlyph(out, first.glyph);
      for (++i; i < chars.size() && ContinuesRun(chars[i - 1], chars[i]); ++i)
        AppendGlyph(out, chars[i].glyph);
      out += "|\n";
    }
  }
  return out;
}

std::string PaperLine(Paper paper) { return std::string("paper ") + PaperName(paper) + "\n"; }

class TextWriter : public PageWriter {
 public:
  bool Open(const std::string& path, Paper paper) { return file_.Open(path) && file_.Write(PaperLine(paper)); }
  bool AddPage(const Page& page) override {
    // Pre-increment makes the first sheet page 1. Fail copies the file's reason into the base
    // class, where callers read it through error(), and returns false.
    return file_.Write(PageText(page, ++pages_)) || Fail(file_.error());
  }
  bool Finish() override { return file_.Close() || Fail(file_.error()); }
  void Abandon() override { file_.Remove(); }
  // Open does not go through Fail, so after a failed opening error() is still empty and the reason
  // has to come from the file.
  const std::string& openError() const { return file_.error(); }

 private:
  OutputFile file_;
  std::size_t pages_ = 0;
};

}  // namespace

std::string EffectLetters(uint16_t effects) {
  // A letter's index is its effect's bit number, so this order must follow the Effect enum: kBold
  // | kUnderline is 9, bits 0 and 3, and gives "BU".
  static constexpr char kLetters[] = "BDIU^_HWCQ";
  std::string letters;
  for (int bit = 0; kLetters[bit] != 0; ++bit)
    if (effects & (1u << bit)) letters += kLetters[bit];
  return letters.empty() ? "-" : letters;
}

std::string PageModelText(const PageModel& model) {
  std::string out = PaperLine(model.format.paper);
  for (std::size_t p = 0; p < model.pages.size(); ++p) out += PageText(model.pages[p], p + 1);
  return out;
}

std::unique_ptr<PageWriter> OpenTextWriter(const std::string& path, Paper paper, std::string& error) {
  auto writer = std::make_unique<TextWriter>();
  if (writer->Open(path, paper)) return writer;
  // Copied out before the writer is destroyed on return; its OutputFile then also removes a file
  // that opened but could not take the paper line.
  error = writer->openError();
  return nullptr;
}

}  // namespace render
