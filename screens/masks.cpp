/*
 * Draws the frames and fixed captions of the screens at hard-coded positions, which the code
 * filling in the values has to match. Masks that begin with CloseAllWindows replace everything
 * that is open, while most others add their window on top of what is there. The two functions at
 * the end supply the sort names that MaskSortProgress displays.
 */
#include "screens/masks.h"

#include "platform/cp437.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/palette.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr int kSortNameMax = 20;

// "├───┤" across a window from column x1 to x2.
void Separator(int x1, int x2, int y) {
  // The end pieces land on columns x1 and x2 themselves, so these must be the frame columns for
  // the line to join the frame. From 1 to 80 that gives 78 strokes between the two ends.
  std::string line = std::string("├"_cp);
  for (int x = x1 + 1; x < x2; ++x) line += "─"_cp;
  line += "┤"_cp;
  WriteCharsAt(x1, y, line);
}

// Labels of different length end in the same column, which lines up their colons: x = 2 and width
// 17 end in column 18.
void RightLabel(int x, int y, int width, std::string_view label) {
  WriteCharsAt(x, y, PadLeft(label, width));
}

std::string Caption(const std::string& fieldName) { return fieldName + " :"; }

void KeyLine(std::string_view tildeText) {
  ShowKeyLine(MarkedText(tildeText), kKeyLineRow, Toolkit().menuNormalAttrs);
}

}  // namespace

void MaskReadIn(char drive) {
  CloseAllWindows();
  ShowTitle("EINLESEN");
  OpenWindow(8, 12, 72, 19, Attr(attrNormal), true, true);
  WriteAt(9, 13, Attr(attrDesktop), std::string(63, ' '));
  WriteCharsAt(9, 13, CenterText("Beim Einlesen von Laufwerk   ", 63));
  // The centred text is 29 characters long with its three trailing blanks, so it fills columns 26
  // to 54 and the drive letter takes the last of them. A change to the wording moves this column.
  WriteAt(54, 13, Attr(attrValue), std::string(1, drive));
  WriteCharsAt(10, 15, "Dateien    :");
  WriteCharsAt(10, 16, "Verzeichnis:");
  WriteCharsAt(10, 17, "Dateiname  :");
}

void MaskFileCard(const FieldNameSet& fieldNames) {
  CloseAllWindows();
  OpenWindow(1, 2, 80, 23, Attr(attrDesktop), false, true);
  Separator(1, 80, 4);
  Separator(1, 80, 21);
  WriteCharsAt(3, 3, "Eingelesen von Laufwerk :");
  WriteCharsAt(56, 3, "Einlesedatum :");
  RightLabel(2, 6, 17, "Disk.Name :");
  RightLabel(2, 8, 17, "Datei :");
  RightLabel(2, 10, 17, "Text :");
  RightLabel(2, 12, 17, "Verzeichnis :");
  for (int i = 0; i < 3; ++i) RightLabel(2, 14 + i, 17, Caption(fieldNames[i]));
  RightLabel(2, 18, 17, "Archiv :");
  RightLabel(2, 19, 17, "Datenträger Nr.:"_cp);
  // The fourth user field stands apart from the other three, to the right of the medium number.
  RightLabel(35, 19, 13, Caption(fieldNames[3]));
}

// The frame reaches from y - 2 to y + 15, so y = 5 gives rows 3 to 20, with the labels on rows 6
// to 18. All labels end in column x + 15.
void MaskDiskCard(int x, int y, const FieldNameSet& fieldNames) {
  OpenWindow(x, y - 2, x + 43, y + 15, Attr(attrDesktop), true, true);
  WriteAt(x + 1, y - 1, Attr(attrInfo), PadRight(" Diskette:", 42));
  RightLabel(x + 2, y + 1, 14, "Name (Label):");
  RightLabel(x + 2, y + 2, 14, "Seriennummer:");
  RightLabel(x + 2, y + 3, 14, "Von Laufwerk :");
  RightLabel(x + 2, y + 4, 14, "Einlesedatum :");
  // The fourth field leads, followed by the first three; the default captions then read Box,
  // Firma, Produkt, Diskette.
  const int order[] = {3, 0, 1, 2};
  for (int i = 0; i < 4; ++i) RightLabel(x + 2, y + 6 + i, 14, Caption(fieldNames[order[i]]));
  RightLabel(x + 2, y + 11, 14, "Kapazität :"_cp);
  RightLabel(x + 2, y + 12, 14, "Davon frei :");
  RightLabel(x + 2, y + 13, 14, "Dateien :");
}

void MaskDiskData(const FieldNameSet& fieldNames) {
  ShowTitle("EINGABE");
  OpenWindow(3, 11, 50, 17, Attr(attrDesktop), true, true);
  // Row 11 is the top edge of the window, so this must follow OpenWindow or the frame would cover
  // it.
  WriteCharsAt(5, 11, "┤Diskettendaten:├"_cp);
  // Padding to 11, the longest caption the configuration allows, keeps the colons in column 16. As
  // on the diskette card, the fourth field comes first.
  WriteCharsAt(5, 13, PadRight(fieldNames[3], 11) + ":");
  for (int i = 0; i < 3; ++i) WriteCharsAt(5, 14 + i, PadRight(fieldNames[i], 11) + ":");
  KeyLine("~F2~-OK!  ~ESC~-Abbruch");
}

void MaskLabelName() {
  OpenWindow(2, 3, 78, 22, Attr(attrDesktop), true, true);
  WriteAt(3, 4, Attr(attrInfo), PadRight(" Etikettname : ", 75));
  // Lies outside the window, on the status row, and replaces the catalogue captions from column 40
  // on. They return only when something like DrawDesktop writes them again.
  WriteAt(40, 24, Attr(attrDesktop), PadRight("Anzahl Etiketten :", 40));
  ShowTitle("EINGABE");
}

std::string MaskFileList(bool withGoTo) {
  OpenWindow(1, 2, 80, 23, Attr(attrDesktop), false, false);
  ShowTitle("LISTE");
  WriteAt(1, 5, Attr(attrInfo), PadRight("   Dateiname:     Dateibeschreibung:", 80));
  WriteCharsAt(3, 3, "Disk.Name   :");
  WriteCharsAt(30, 3, "Archivdatei :");
  WriteCharsAt(3, 4, "Verzeichnis :");
  const std::string keyLine = MarkedText(std::string(withGoTo ? "~F3~-Gehe zu...  " : "") +
                                         "~SP~-Zeigen  ~TAB~-Beschreibung eingeben  ~ESC~-Abbruch");
  ShowKeyLine(keyLine, kKeyLineRow, Toolkit().menuNormalAttrs);
  return keyLine;
}

void MaskSearchProgress(std::string_view value, std::string_view label) {
  // Takes the place of the window opened last, so the caller must have one open that it no longer
  // needs.
  CloseWindow();
  OpenWindow(17, 14, 63, 19, Attr(attrDesktop), true, true);
  // Cutting and padding to 12 fixes the colon in column 31, directly before the value, which fills
  // columns 32 to 61.
  WriteCharsAt(19, 15, PadRight(TruncateText(label, 12), 12) + ":");
  WriteAt(32, 15, Attr(attrStatus), PadLeft(TruncateText(value, 30), 30));
  Separator(17, 63, 16);
  WriteCharsAt(19, 17, "Datensätze durchsucht :"_cp);
  WriteCharsAt(19, 18, "Datensätze gefunden   :"_cp);
  KeyLine("~ESC~-Abbruch");
}

void MaskSortProgress(std::string_view name) {
  CloseAllWindows();
  ShowTitle("SORTIEREN");
  OpenWindow(20, 14, 60, 16, Attr(attrNormal), true, true);
  // WriteHotText takes the row before the column, the reverse of WriteAt: this is row 15, column
  // 23.
  WriteHotText("Beim Sortieren nach : \x01" + TruncateText(name, kSortNameMax) + "\x01", 15, 23,
               Toolkit().menuNormalAttrs);
  KeyLine("~ESC~-Abbruch");
}

void MaskArchiveRead(std::string_view name) {
  OpenWindow(10, 17, 71, 17, Attr(attrHotKey), false, false);
  // 12 characters hold a full 8.3 name including its dot.
  WriteAt(10, 17, Attr(attrNormal), "Lese Archivdatei " + TruncateText(name, 12) + " :");
}

void MaskRebuild() {
  ShowTitle("WIEDERAUFBAU");
  OpenWindow(17, 15, 63, 19, Attr(attrDesktop), true, true);
  WriteCharsAt(19, 16, "Schlüsselnummer        :"_cp);
  WriteCharsAt(19, 17, "Gelesene Datensätze    :"_cp);
  WriteCharsAt(19, 18, "Geschriebene Datensätze:"_cp);
}

void MaskPrinterCodes() {
  CloseAllWindows();
  OpenWindow(7, 10, 73, 15, Attr(attrDesktop), true, true);
  ShowTitle("DRUCKER");
  WriteAt(8, 11, Attr(attrInfo),
          " Befehl:                      Vorgabe:        Geändert in:       "_cp);
}

// The criterion is not the entry number of MenuFileSort: "Dateiendungen" is 1 here, but the
// extension is entry 3 there.
std::string FileSortName(int fileSortCriterion) {
  constexpr std::string_view kNames[] = {"Dateiendungen"_cp, "Dateigröße"_cp, "Dateidatum"_cp,
                                         "Archivdateien"_cp};
  if (fileSortCriterion < 1 || fileSortCriterion > 4) return {};
  return std::string(kNames[fileSortCriterion - 1]);
}

// Criteria 1 to 4 run through the user fields backwards, as index 4 - criterion: 1 gives the
// fourth caption and 4 the first. The numbers differ from the entries of MenuDiskSort, where the
// source drive is 4 and not 7.
std::string DiskSortName(int diskSortCriterion, const FieldNameSet& fieldNames) {
  switch (diskSortCriterion) {
    case 0:
      return "Diskettennamen";
    case 1:
      return TruncateText(fieldNames[3], kSortNameMax);
    case 2:
      return TruncateText(fieldNames[2], kSortNameMax);
    case 3:
      return TruncateText(fieldNames[1], kSortNameMax);
    case 4:
      return TruncateText(fieldNames[0], kSortNameMax);
    case 5:
      return std::string("Kapazität/Typ"_cp);
    case 6:
      return "Einlesedatum";
    case 7:
      return "Quell-Laufwerk";
    default:
      return {};
  }
}

}  // namespace karto
