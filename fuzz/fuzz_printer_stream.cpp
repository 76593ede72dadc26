// A printer byte stream as outside input: whatever a program sends to LPT1. The
// parser must take any bytes without a crash or a hang, and every printed
// character must lie on a line inside the printable part of a sheet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "render/page_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  render::PageFormat format;
  format.paper = size % 2 ? render::Paper::kLetter : render::Paper::kA4;
  const render::PageModel model = render::ParsePrinterStream(bytes, format);
  if (model.pages.empty()) std::abort();
  std::size_t printed = 0;
  for (const render::Page& page : model.pages) {
    int previousY = -1;
    for (const render::PrintedLine& line : page.lines) {
      if (line.y <= previousY || line.y < format.topMargin ||
          line.y + render::kCellHeight > render::PaperHeight(format.paper) - format.bottomMargin)
        std::abort();
      previousY = line.y;
      for (const render::PrintedChar& c : line.chars)
        if (c.x < 0 || c.x >= 960) std::abort();  // begins inside the print line of 8 inches
      printed += line.chars.size();
    }
  }
  if (printed > size) std::abort();  // one character at most per byte
  (void)render::PageModelText(model);
  return 0;
}
