// Where the writers put a character on the sheet, in points (1/72 inch) from the
// sheet's top left corner: shared by the PDF and the PNG writer so that both draw
// the same page.
#pragma once

#include <cstdint>

#include "render/page_model.h"

namespace render {

// Printer units to points.
inline constexpr double kPointsPerX = 72.0 / 120;
inline constexpr double kPointsPerY = 72.0 / 216;
inline constexpr double kCellPoints = kCellHeight * kPointsPerY;  // 12 pt

// Vertical size and baseline (from the cell's top) of a character, in points.
// Super- and subscript glyphs are narrower as well, within the same advance.
struct Placement {
  double size;
  double baseline;
  double narrowing = 1;
};

inline Placement PlaceVertically(uint16_t effects) {
  const double size = kCellPoints * 0.85;
  const double baseline = kCellPoints * 0.75;
  if (effects & kSuperscript) return {size * 0.6, baseline * 0.6, 0.7};
  if (effects & kSubscript) return {size * 0.6, kCellPoints * 0.92, 0.7};
  if (effects & kDoubleHeight) return {size * 2, baseline * 2};
  return {size, baseline};
}

// The top of the underline rule below a character cell at `top`; the rule is
// kUnderlinePoints thick.
inline double UnderlineTop(double top, uint16_t effects) {
  return top + kCellPoints * 0.75 * ((effects & kDoubleHeight) ? 2 : 1) + 1.2;
}
inline constexpr double kUnderlinePoints = 0.6;

// Double strike prints the second time this far below the first.
inline constexpr double kDoubleStrikePoints = kPointsPerY;

inline double PageWidthPoints(Paper paper) { return PaperWidthInches(paper) * 72; }
inline double PageHeightPoints(Paper paper) { return (paper == Paper::kA4 ? 297 / 25.4 : 11.0) * 72; }

// Calls `draw(begin, end)` for each run of characters of one line that share their
// width and effects (they may overlap or leave gaps).
template <typename Draw>
void ForEachRun(const PrintedLine& line, Draw draw) {
  const PrintedChar* const end = line.chars.data() + line.chars.size();
  for (const PrintedChar* run = line.chars.data(); run != end;) {
    const PrintedChar* next = run + 1;
    while (next != end && next->width == run->width && next->effects == run->effects) ++next;
    draw(run, next);
    run = next;
  }
}

}  // namespace render
