// The page model on paper: as text (page_model.h), as a PDF written directly with
// the print font's outlines, or as PNG images drawn with cairo, all in DejaVu Sans
// Mono (found through fontconfig), which has a glyph for every code page 437 byte.
//
// Geometry: the printer's first column stands (paper width - 8 inch) / 2 from the
// sheet's left edge, so that a print line of 8 inches is centred; a line's cell is
// 1/6 inch tall from its position down, the baseline 3/4 of the way. Each character
// is scaled to its width (pitch, condensed, double width); bold and italic use the
// font's bold and oblique faces, double strike prints twice 1/216 inch apart,
// underline is a rule below the baseline across the character's width, super- and
// subscript are small in the upper and lower part of the cell, double height is
// twice as tall from the cell's top. Draft and letter quality look the same.
//
// A writer takes the sheets one by one (a PageSink) and holds none of them after it
// has written it. It fails with a reason in German (error()) when the font is missing
// or the file cannot be written; a file it could not finish is removed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/page_model.h"

namespace render {

class PageWriter : public PageSink {
 public:
  // Completes the output; false when it could not be written.
  virtual bool Finish() = 0;
  // Removes what was written (the stream could not be read to its end).
  virtual void Abandon() = 0;
  const std::string& error() const { return error_; }

 protected:
  bool Fail(const std::string& reason) {
    if (error_.empty()) error_ = reason;
    return false;
  }

 private:
  std::string error_;
};

// Each returns null with the reason in `error` when the output cannot be begun.
// The text model; "-" is standard output.
std::unique_ptr<PageWriter> OpenTextWriter(const std::string& path, Paper paper, std::string& error);
// One PDF page per sheet, at the sheet's size.
std::unique_ptr<PageWriter> OpenPdfWriter(const std::string& path, Paper paper, std::string& error);
// One PNG image per sheet at `dpi` (30 to 600), white paper, black print: the first
// sheet to `path`, sheet n (from 2) to the path with "-n" before its extension
// (liste.png, liste-2.png, ...).
std::unique_ptr<PageWriter> OpenPngWriter(const std::string& path, Paper paper, int dpi,
                                          std::string& error);
std::string PngPagePath(const std::string& path, std::size_t pageIndex);

// A whole model written at once.
bool WritePdf(const PageModel& model, const std::string& path, std::string* error = nullptr);
bool WritePng(const PageModel& model, const std::string& path, std::string* error = nullptr,
              int dpi = 150);

// The code page 437 bytes whose glyph the regular face lacks (empty when the font
// covers them all); false with a reason when no face is found.
bool MissingGlyphs(std::vector<uint8_t>& missing, std::string* error = nullptr);

// Frees what fontconfig and cairo keep for the whole process (the matched fonts,
// their caches), so that a leak checker sees a clean end; only once no writer is
// left, at the program's end.
void ReleaseFontCaches();

// Where the printer's first column stands on the sheet, in inches from its left edge.
double FirstColumnInches(Paper paper);

}  // namespace render
