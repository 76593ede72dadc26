// Diskette labels as data: the eight label forms, the geometry a label prints with,
// filling a label from a diskette.
//
// The geometry belongs to the label being printed: its own line spacing and pitch
// with the form chosen in the settings. Label lines hold text from 32 up and the
// effect bytes 1..8; any other byte below 32 is shown and printed as a blank.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "catalogue/records.h"

namespace karto {

inline constexpr int kLabelFormCount = 8;

struct LabelGeometry {
  int linesPerLabel = 0;
  int charsPerLine = 0;
  int topLines = 0;
  int bottomLines = 0;
  int leftMargin = 0;
};

// Form 1..8 (any other counts as 1); lineSpacing 1 is 8 lines per inch, any other
// 6; pitch 1 Pica, 2 Elite, any other condensed.
LabelGeometry ComputeLabelGeometry(int labelFormat, int lineSpacing, int pitch);
inline LabelGeometry GeometryOf(const LabelRecord& label, int labelFormat) {
  return ComputeLabelGeometry(labelFormat, label.lineSpacing, label.pitch);
}

// No printed line (the first linesPerLabel) holds a character other than a blank.
bool LabelIsEmpty(const LabelRecord& label, const LabelGeometry& geometry);

// The lines of the form's layout (A to D) for a diskette, each 69 characters; the
// label takes the diskette's name, 8 lines per inch and Elite.
void FillLabelLines(const DiskRecord& disk, int labelFormat, LabelRecord& label);

}  // namespace karto
