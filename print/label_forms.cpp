/*
 * Computes what a label form can hold and turns a diskette record into label text. Both jobs start
 * from the same form number, mapped to a table index, so the geometry and the text layout belong
 * to the same form. Nothing is kept between calls: results come back by value or go into the
 * caller's LabelRecord. Callers get the geometry first and pass it to the emptiness test, which
 * looks no further than the lines that will print.
 */
#include "print/label_forms.h"

#include "catalogue/day_number.h"
#include "ui/text.h"

namespace karto {

namespace {

// Per form: lines, top lines and bottom lines at 8 / 6 LPI; characters per line and
// left margin in Pica / Elite / condensed.
struct FormRow {
  std::array<int, 2> lines, top, bottom;
  std::array<int, 3> chars, margin;
};
constexpr std::array<FormRow, kLabelFormCount> kForms = {{
    {{12, 10}, {0, 0}, {4, 2}, {25, 30, 52}, {3, 3, 3}},
    {{12, 10}, {6, 4}, {5, 3}, {25, 29, 49}, {3, 4, 7}},
    {{2, 2}, {0, 0}, {2, 1}, {25, 30, 50}, {1, 1, 1}},
    {{6, 4}, {0, 0}, {2, 2}, {32, 38, 60}, {1, 1, 1}},
    {{9, 7}, {0, 0}, {3, 2}, {32, 38, 60}, {1, 1, 1}},
    {{12, 10}, {0, 0}, {4, 2}, {32, 38, 60}, {0, 0, 0}},
    {{9, 7}, {0, 0}, {3, 2}, {36, 42, 69}, {0, 0, 0}},
    {{12, 10}, {0, 0}, {4, 2}, {38, 48, 69}, {0, 0, 0}},
}};

enum Layout { kLayoutA, kLayoutB, kLayoutC, kLayoutD };
// Indexed like kForms. Each layout fills no more lines than its forms print at 8 LPI: D writes 2,
// C 6, B ends at the 9th and A at the 11th of 12.
constexpr std::array<Layout, kLabelFormCount> kFormLayouts = {kLayoutA, kLayoutA, kLayoutD, kLayoutC,
                                                              kLayoutB, kLayoutA, kLayoutB, kLayoutA};

std::string Line(std::string_view text) { return PadRight(text, static_cast<int>(kLabelLineMax)); }

// A number outside 1..8 falls back to index 0, so 0 and 9 both use the first row and no table is
// read out of bounds.
int FormIndex(int labelFormat) { return labelFormat >= 1 && labelFormat <= kLabelFormCount ? labelFormat - 1 : 0; }

}  // namespace

// Form 2 with lineSpacing 2 and pitch 3 takes spacing index 1 and width index 2: 10 lines of 49
// characters, 4 top lines, 3 bottom lines, margin 7.
LabelGeometry ComputeLabelGeometry(int labelFormat, int lineSpacing, int pitch) {
  const FormRow& form = kForms[FormIndex(labelFormat)];
  const int spacing = lineSpacing == 1 ? 0 : 1;
  const int width = pitch == 1 ? 0 : pitch == 2 ? 1 : 2;
  return {form.lines[spacing], form.chars[width], form.top[spacing], form.bottom[spacing], form.margin[width]};
}

bool LabelIsEmpty(const LabelRecord& label, const LabelGeometry& geometry) {
  // Text below the last printed line does not count, and an effect byte alone makes a label
  // non-empty.
  for (int k = 0; k < geometry.linesPerLabel && k < static_cast<int>(kLabelLineCount); ++k)
    if (label.labelLines[k].find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

void FillLabelLines(const DiskRecord& disk, int labelFormat, LabelRecord& label) {
  label.labelName = disk.diskName;
  label.lineSpacing = 1;
  label.pitch = 2;
  // The layouts leave gaps, such as lines[1] and lines[5], so old text has to go first.
  for (std::string& line : label.labelLines) line = Line("");
  const std::string summary = PadRight(disk.diskName, 11) + " [" + std::string(1, disk.sourceDrive) + ":]  " +
                              FormatDate(DayNumberOfReadDate(disk.readDate), "dd.mm.yy");
  // The division drops the remainder: 1536 free bytes show as 1 KB.
  const std::string freeLine = std::to_string(disk.fileCount) + " Files / " +
                               std::to_string(disk.freeBytes / 1024) + " KB frei";
  auto& lines = label.labelLines;
  const Layout layout = kFormLayouts[FormIndex(labelFormat)];
  switch (layout) {
    case kLayoutA:
    case kLayoutB:
      lines[0] = Line(summary);
      lines[2] = Line(disk.userField1);
      lines[3] = Line(disk.userField2);
      lines[4] = Line(disk.userField3);
      lines[6] = Line(disk.userField4);
      // B shares the first lines with A but puts files and free space into one line, as its forms
      // have no room for three.
      if (layout == kLayoutB) {
        lines[8] = Line(freeLine);
        break;
      }
      lines[8] = Line("Dateien    : " + FormatThousands(disk.fileCount, 12));
      lines[9] = Line("Bytes      : " + FormatThousands(disk.capacity, 12));
      lines[10] = Line("Davon frei : " + FormatThousands(disk.freeBytes, 12));
      break;
    case kLayoutC:
      lines[0] = Line(summary);
      for (int k = 1; k <= 4; ++k) lines[k] = Line(disk.UserField(k));
      lines[5] = Line(freeLine);
      break;
    case kLayoutD:
      lines[0] = Line(PadRight(disk.diskName, 25) + "-" + PadRight(disk.userField1, 25));
      lines[1] = Line(PadRight(disk.userField2, 25) + "/" + PadRight(disk.userField3, 25));
      break;
  }
}

}  // namespace karto
