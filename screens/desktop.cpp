/*
 * Paints the fixed background of the screen and, separately, writes the changing values into its
 * status row. DrawDesktop lays down the labels and leaves gaps beside them; the update functions
 * take a fresh CatalogueStatus at each call and write name and counts at fixed columns, so they
 * can run again whenever the state changes.
 */
#include "screens/desktop.h"

#include "platform/cp437.h"
#include "platform/screen.h"
#include "screens/catalogue_files.h"
#include "ui/file_names.h"
#include "ui/menu_bar.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr int kStatusRow = 24;
constexpr uint8_t kShade = 0xB1;

// The data file's name at column 17, or "Keine".
void WriteFileName(const CatalogueStatus& status) {
  // The padding wipes what a longer text left behind: a file name clears columns 17 to 24, "Keine"
  // columns 17 to 28.
  const std::string text =
      status.open ? PadRight(SplitPath(status.dataFileName, 2), 8) : PadRight("Keine", 12);
  WriteAt(17, kStatusRow, Attr(attrStatus), text);
}

int32_t Count(const CatalogueStatus& status, int32_t value) { return status.open ? value : 0; }

// A count right-aligned in 5 columns; one of more digits runs on to the right,
// over room that a smaller one clears again.
std::string CountText(const CatalogueStatus& status, int32_t value) {
  // 1234567 fills seven columns and one blank; a later 42 goes out as three blanks, 42 and three
  // blanks, so no old digit survives.
  return PadRight(IntToText(Count(status, value), 5), 8);
}

}  // namespace

void DrawDesktop() {
  // The order matters, since later calls paint over earlier ones: title and status row lie on top
  // of the shade.
  FillArea(1, 2, 80, 24, Attr(attrDesktop), kShade);
  FillArea(1, 1, 80, 1, Attr(attrNormal), ' ');
  WriteAt(1, 2, Attr(attrDesktop), CenterText(" K A R T O ", 80));
  FillArea(1, kStatusRow, 80, kStatusRow, Attr(attrDesktop), ' ');
  WriteHotText(Toolkit().menuBar.text, Toolkit().menuBar.row, 3, Toolkit().menuNormalAttrs);
  WriteCharsAt(3, kStatusRow, "Aktive Datei:");
  WriteCharsAt(40, kStatusRow, "Disketten:");
  WriteCharsAt(63, kStatusRow, "Dateien:");
}

void UpdateStatusLine() {
  const CatalogueStatus status = CatalogueStatusNow();
  WriteFileName(status);
  WriteAt(51, kStatusRow, Attr(attrStatus), IntToText(Count(status, status.disks), 5));
  WriteAt(73, kStatusRow, Attr(attrStatus), CountText(status, status.files));
}

void UpdateLabelStatusLine() {
  const CatalogueStatus status = LabelStatusNow();
  WriteFileName(status);
  WriteAt(60, kStatusRow, Attr(attrStatus), CountText(status, status.disks));
}

}  // namespace karto
