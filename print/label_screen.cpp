/*
 * Runs the label screen: a key loop that draws, edits, stores and prints the one label in
 * Labels().currentLabel. Line spacing and pitch are part of that label, while form and print
 * quality come from the settings, so a change to either side alters how the same text is shown.
 * The text editor works on a copy and hands back the lines only when they are accepted. For a
 * diskette, EditLabelForDisk fills currentLabel before the screen opens, and the screen then goes
 * straight into the editor.
 */
#include "print/label_screen.h"

#include <algorithm>
#include <string>

#include "catalogue/catalogue_state.h"
#include "catalogue/keys.h"
#include "catalogue/record_operations.h"
#include "engine/btree.h"
#include "engine/status.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "print/label_forms.h"
#include "print/label_print.h"
#include "print/label_table.h"
#include "print/print_state.h"
#include "print/printer_stream.h"
#include "screens/help_contexts.h"
#include "screens/catalogue_files.h"
#include "screens/config_record.h"
#include "screens/desktop.h"
#include "screens/error_display.h"
#include "screens/masks.h"
#include "screens/menus.h"
#include "ui/ask_choice.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/messages.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr int kTextColumn = 6, kFirstTextRow = 7;
constexpr uint8_t kEffectGlyphAttr = 0x70;
constexpr uint8_t kNormalCursorStart = 6;

// A reference to the settings' own byte: the form is not stored in the label, so writing here
// changes the geometry of whatever label is shown.
uint8_t& LabelFormat() { return Settings().configRecord.labelFormat; }

LabelGeometry CurrentGeometry() { return GeometryOf(Labels().currentLabel, LabelFormat()); }

bool IsEmpty(const LabelRecord& label) { return LabelIsEmpty(label, GeometryOf(label, LabelFormat())); }

std::string Ruler() {
  std::string ruler(kLabelLineMax, '\xFA');
  // Columns count from 1, so the digit for 10 stands at index 9 and that for 60 at index 59. Index
  // 0 holds the 0.
  for (int tens = 0; tens <= 6; ++tens) ruler[static_cast<std::size_t>(tens == 0 ? 0 : tens * 10 - 1)] = static_cast<char>('0' + tens);
  return ruler;
}

void ShowScreenKeys() {
  const std::string gap(1, '\xFF');
  ShowKeyLine(MarkedText("~F2~-Speich" + gap + "~F3~-Laden" + gap + "~F4~-Drucken" + gap + "~F5~-Neu/Edit" + gap +
                         "~F6~-Parameter" + gap + "~F7~-Schrift" + gap + "~ESC~-Abbruch"),
              kKeyLineRow, Toolkit().menuNormalAttrs);
  ShowTitle("ETIKETT");
}

void DrawFormatLine() {
  const LabelRecord& label = Labels().currentLabel;
  // Keeps the index into the form names valid when the setting lies outside 1..8.
  const int format = std::clamp<int>(LabelFormat(), 1, kLabelFormCount);
  WriteAt(3, 21, Attr(attrInfo), PadRight(" Format : " + kLabelFormatNames[format - 1], 75));
  const std::string pitch = label.pitch == 1 ? "PICA" : label.pitch == 2 ? "ELITE" : "ENG";
  // Covers columns 47 to 76 of the line just written, so it has to come second.
  WriteAt(47, 21, Attr(attrInfo),
          PadLeft(std::string(label.lineSpacing == 1 ? "8 LPI / " : "6 LPI / ") + pitch +
                      (Settings().configRecord.printQuality == 1 ? " / DRAFT" : " /  LQ"),
                  30));
}

// Rulers and the marks of the printed lines and width.
void DrawMarks() {
  const LabelGeometry geometry = CurrentGeometry();
  // Both rulers are written in full each time, which also removes the width marks of an earlier
  // geometry.
  WriteAt(kTextColumn, 6, Attr(attrDesktop), Ruler());
  WriteAt(kTextColumn, 19, Attr(attrDesktop), Ruler());
  for (int k = 1; k <= static_cast<int>(kLabelLineCount); ++k) {
    const int row = kFirstTextRow + k - 1;
    // Arrows on both sides point at the last line that prints; lines below it can still be edited.
    if (k == geometry.linesPerLabel) {
      WriteAt(4, row, Attr(attrValue), "\x10");
      WriteAt(76, row, Attr(attrValue), "\x11");
    } else {
      const std::string mark = k == 1 || k == 10 ? "-" : "\xFA";
      WriteAt(4, row, Attr(attrDesktop), mark);
      WriteAt(76, row, Attr(attrDesktop), mark);
    }
  }
  // A width of 30 gives screen column 6 + 30 - 1 = 35. The limit keeps the mark on the ruler,
  // which is kLabelLineMax long.
  const int edge = kTextColumn + std::min<int>(geometry.charsPerLine, kLabelLineMax) - 1;
  WriteAt(edge, 6, Attr(attrValue), "\x1F");
  WriteAt(edge, 19, Attr(attrValue), "\x1E");
}

void DrawLines(const std::array<std::string, kLabelLineCount>& lines) {
  for (int k = 0; k < static_cast<int>(kLabelLineCount); ++k) DrawLabelLine(kTextColumn, kFirstTextRow + k, lines[k]);
}

void RestoreCatalogueStatusLine() {
  FillArea(40, 24, 80, 24, Attr(attrDesktop), ' ');
  WriteCharsAt(40, 24, "Disketten:");
  WriteCharsAt(63, 24, "Dateien:");
  UpdateStatusLine();
}

// Spacing and pitch are taken over together or not at all: leaving the second menu without a
// choice also drops the spacing just picked. The spacing menu stays open under the font menu, so
// the windows close in reverse order. The redraw is needed because both values change the printed
// area.
void ChooseSpacingAndPitch() {
  const int spacing = MenuLineSpacing(59, 6);
  if (spacing == 1 || spacing == 2) {
    const int pitch = MenuFont(65, 12);
    CloseWindow();
    if (pitch >= 1 && pitch <= 3) {
      Labels().currentLabel.lineSpacing = static_cast<uint8_t>(spacing);
      Labels().currentLabel.pitch = static_cast<uint8_t>(pitch);
    }
  }
  CloseWindow();
  DrawLabel();
}

void PrintCurrent() {
  const LabelRecord& label = Labels().currentLabel;
  if (IsEmpty(label)) {
    ShowMessageCode(kNothingToPrint);
    return;
  }
  // 0 copies, from ESC or typed, prints nothing. The key line is drawn again because printing
  // replaces it with its own.
  if (const int copies = AskCopies(); copies > 0) PrintLabel(copies, label);
  ShowScreenKeys();
}

}  // namespace

void DrawLabelLine(int column, int row, const std::string& line) {
  // Works on a padded copy, so control bytes blanked for display stay in the label itself.
  std::string shown = PadRight(line, kLabelLineMax);
  for (char& c : shown)
    if (static_cast<uint8_t>(c) < 32 && (c == 0 || static_cast<uint8_t>(c) > kPrintEffectCount)) c = ' ';
  WriteAt(column, row, Attr(attrStatus), shown);
  // A second pass over the line just written: each effect byte 1..8 is overwritten with its glyph
  // in a separate attribute. Effect n is entry n - 1 of the table.
  for (int i = 0; i < static_cast<int>(kLabelLineMax); ++i) {
    const auto c = static_cast<uint8_t>(shown[static_cast<std::size_t>(i)]);
    if (c >= 1 && c <= kPrintEffectCount)
      WriteAt(column + i, row, kEffectGlyphAttr, std::string(1, static_cast<char>(PrintEffects()[c - 1].glyph)));
  }
}

void DrawLabel() {
  DrawFormatLine();
  DrawMarks();
  DrawLines(Labels().currentLabel.labelLines);
}

// Moves a line number over the 12 lines and lets EditLabelLine edit one at a time; its result says
// where to go next or how to finish. Line insertion and deletion happen here because they shift
// the other lines.
LabelEditResult EditLabelText(LabelRecord& label) {
  ShowTitle("EINGABE");
  ShowKeyLine(MarkedText("~F2~-OK!  ~ESC~-Abbruch"), kKeyLineRow, Toolkit().menuNormalAttrs);
  DrawMarks();
  // All editing goes into this copy, so ESC only has to drop it.
  LabelRecord working = label;
  DrawLines(working.labelLines);
  // Column first, then line. EditLabelLine updates the column at 39 and the loop below the line at
  // 42.
  WriteAt(38, 21, Attr(attrInfo), "[ 1: 1]");
  int line = 1, column = 1;
  bool accepted = false;
  const auto Empty = [&] { return LabelIsEmpty(working, GeometryOf(working, LabelFormat())); };
  auto& lines = working.labelLines;
  const std::string blank(kLabelLineMax, ' ');
  while (true) {
    WriteAt(42, 21, Attr(attrInfo), TwoDigits(line));
    uint8_t altScan = 0;
    const LabelLineResult result =
        EditLabelLine(kTextColumn, kFirstTextRow + line - 1, lines[line - 1], column, altScan);
    if (result == kLineNext || result == kLineDown) {
      // Wraps around: 5 becomes 6 and 12 becomes 1.
      line = line % 12 + 1;
    } else if (result == kLineUp) {
      line = line == 1 ? 12 : line - 1;
    } else if (result == kLinePageUp) {
      line = 1;
    } else if (result == kLinePageDown) {
      line = 12;
    } else if (result == kLineAccept) {
      // A label without printed text cannot be accepted; after the message the editor goes on with
      // the same line.
      if (!Empty()) {
        accepted = true;
        break;
      }
      ShowMessageCode(kNothingToSave);
    } else if (result == kLineCancel) {
      // The question comes only when something would be lost, not for an empty or unchanged label.
      if (Empty() || working.labelLines == label.labelLines) break;
      if (AskChoice(10, 10, "Änderungen verwerfen?"_cp, kAnswerNo, 2, true) == kAnswerYes) break;
    } else if (result == kLineInsert) {
      if (Empty()) {
        Beep(333, 33, Toolkit().soundOn);
      } else {
        std::rotate(lines.begin() + line - 1, lines.end() - 1, lines.end());
        lines[line - 1] = blank;
      }
    } else if (result == kLineDelete) {
      if (Empty()) {
        Beep(333, 33, Toolkit().soundOn);
      } else {
        std::rotate(lines.begin() + line - 1, lines.begin() + line, lines.end());
        lines.back() = blank;
      }
    } else if (result == kLineAltKey &&
               (altScan == AltLetterKey('Y') || altScan == AltLetterKey('Z'))) {
      // Alt-Z clears the label. DOS under a German keyboard driver gives the key
      // marked Z the scan code of the US Y; a terminal sends the letter, which comes
      // as the US Z. Both mean the key the help names, so both clear.
      lines.fill(blank);
      line = column = 1;
    }
    // Lines may have moved or been cleared, and EditLabelLine redraws just its own.
    DrawLines(lines);
  }
  // The line editor leaves a block cursor behind in overwrite mode.
  screen::Video().cursorStart = kNormalCursorStart;
  WriteAt(38, 21, Attr(attrInfo), "       ");
  // Takes only the text; name, spacing and pitch of the label are not touched here.
  if (accepted) label.labelLines = working.labelLines;
  DrawFormatLine();
  DrawLines(label.labelLines);
  return accepted ? LabelEditResult::kAccepted : LabelEditResult::kUnchanged;
}

void LabelScreen(bool fromDiskette, bool clearDesktop) {
  if (!fromDiskette) {
    // Asked before anything is drawn, so leaving the menu returns with the screen and currentLabel
    // as they were.
    const int format = MenuLabelFormat(45, 10, LabelFormat());
    CloseWindow();
    if (format < 1 || format > kLabelFormCount) return;
    NewLabelRecord(Labels().currentLabel);
  }
  if (clearDesktop) DrawDesktop();
  MaskLabelName();
  UpdateLabelStatusLine();
  DrawLabel();
  ShowScreenKeys();
  bool firstPass = true;
  while (true) {
    WriteAt(18, 4, Attr(attrInfo), PadRight(Labels().currentLabel.labelName, 20));
    // Preset as if F5 had been pressed. On the first pass for a diskette no key is read, so these
    // values open the editor at once.
    uint8_t key = kKeyF5;
    bool extended = true;
    if (!(fromDiskette && firstPass)) {
      Toolkit().helpContext = kHelpLabelScreen;
      key = ReadKey();
      extended = Toolkit().extendedKey;
    }
    firstPass = false;
    // Of the ordinary keys only ESC does anything; the commands all come as extended keys.
    if (!extended) {
      if (key == kKeyEscape) break;
      continue;
    }
    switch (key) {
      case kKeyF1: CallHelp(); break;
      case kKeyF2:
        if (IsEmpty(Labels().currentLabel))
          ShowMessageCode(kNothingToSave);
        else
          SaveLabel();
        break;
      case kKeyF3:
        BrowseLabels();
        UpdateLabelStatusLine();
        break;
      case kKeyF4: PrintCurrent(); break;
      case kKeyF5:
        // Accepting the text changes currentLabel in memory only; SaveLabel is called by F2 on
        // this screen.
        EditLabelText(Labels().currentLabel);
        ShowScreenKeys();
        break;
      case kKeyF6:
        ChooseSpacingAndPitch();
        break;
      case kKeyF7: {
        const int quality = MenuPrintQuality(65, 15);
        CloseWindow();
        // Print quality goes into the settings, so it also applies to labels printed later.
        if (quality == 1 || quality == 2) Settings().configRecord.printQuality = static_cast<uint8_t>(quality);
        DrawFormatLine();
        break;
      }
      case AltLetterKey('N'):  // another label file
        OpenLabelTable();
        UpdateLabelStatusLine();
        break;
      default: break;
    }
    ShowScreenKeys();
  }
  CloseWindow();
  CloseLabelTable();
  // The label screen used the status line for its own figures, so the catalogue's texts are
  // written anew.
  RestoreCatalogueStatusLine();
}

// label is written only in the last step, so each false return leaves it unchanged.
bool FillLabelFromDisk(const std::string& diskName, LabelRecord& label) {
  int32_t number = 0;
  FindExactKey(Catalogue().DiskTable, kDiskNameIndex, number, diskName);
  DiskRecord disk;
  // The record is read only if the key search succeeded, as number means nothing otherwise. Either
  // failure ends in the same error display.
  if (!dbOk || !ReadDiskRecord(number, disk)) {
    ShowErrorText(dbError);
    return false;
  }
  const int format = MenuLabelFormat(45, 10, LabelFormat());
  CloseWindow();
  if (format < 1 || format > kLabelFormCount) return false;
  FillLabelLines(disk, LabelFormat(), label);
  return true;
}

void EditLabelForDisk(const std::string& diskName, bool ask, int column, int row) {
  if (ask && AskChoice(column, row, "Etikett bearbeiten?", kAnswerYes, 2, Toolkit().soundOn) != kAnswerYes) return;
  // Starts from a new record, so currentLabel loses its former content even if the diskette cannot
  // be read or the form menu is left.
  NewLabelRecord(Labels().currentLabel);
  // The diskette given, not the one last shown: the card's F4 names its own.
  if (FillLabelFromDisk(diskName, Labels().currentLabel)) LabelScreen(true, false);
}

}  // namespace karto
