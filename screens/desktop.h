// The desktop behind all windows: menu bar line, title line, background and the
// status line on row 24.
//
// The status line shows the catalogue's state without knowing the catalogue: the
// program installs a source that reports it (and one for the label file).
#pragma once

#include <cstdint>
#include <string>

namespace karto {

struct CatalogueStatus {
  bool open = false;
  std::string dataFileName;  // DOS name of the diskette (or label) data file
  int32_t disks = 0;         // or the number of labels
  int32_t files = 0;
};

// Rows 1 to 24 with the menu bar text and the status-line labels, without values.
void DrawDesktop();
// The catalogue's name and its counts, or "Keine" and zeros.
void UpdateStatusLine();
// The label screens' variant: label file name and number of labels.
void UpdateLabelStatusLine();

}  // namespace karto
