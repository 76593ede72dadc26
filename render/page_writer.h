// The page model on paper: PDF and PNG through cairo, in DejaVu Sans Mono (found
// through fontconfig), which has a glyph for every code page 437 byte.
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
// Both writers return false with a reason in `error` (UTF-8) when the font is
// missing or the file cannot be written; a file they could not finish is removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/page_model.h"

namespace render {

// One PDF page per sheet, at the sheet's size.
bool WritePdf(const PageModel& model, const std::string& path, std::string* error = nullptr);

// One PNG image per sheet at `dpi`, white paper, black print. The first sheet goes
// to `path`; sheet n (from 2) to the path with "-n" before its extension
// (liste.png, liste-2.png, ...).
bool WritePng(const PageModel& model, const std::string& path, std::string* error = nullptr,
              int dpi = 150);
std::string PngPagePath(const std::string& path, std::size_t pageIndex);

// The code page 437 bytes whose glyph the regular face lacks (empty when the font
// covers them all); false with a reason when no face is found.
bool MissingGlyphs(std::vector<uint8_t>& missing, std::string* error = nullptr);

// Where the printer's first column stands on the sheet, in inches from its left edge.
double FirstColumnInches(Paper paper);

}  // namespace render
