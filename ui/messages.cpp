/*
 * Shows key lines, messages and notes on row 25 and the title field on row 1, and saves what they
 * cover. ShowMessage and PassingNote each keep a row copy of their own, apart from the single one
 * of SaveKeyLine, so they can be used between a save and its restore. ShowError, ShowMessageCode
 * and ShowAborted beep first and then go through ShowMessage, which blocks until a key comes.
 */
#include "ui/messages.h"

#include <array>
#include <string>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/keyboard.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

namespace karto {

using namespace cp437_literals;

namespace {
constexpr int kTitleColumn = 67;
constexpr int kTitleWidth = 14;

using RowCopy = PassingNote::Row;

RowCopy CopyRow(int y) {
  RowCopy copy;
  const screen::VideoMemory& video = screen::Video();
  for (int x = 1; x <= screen::kColumns; ++x) {
    copy.chars[x - 1] = video.Char(x, y);
    copy.attrs[x - 1] = video.Attr(x, y);
  }
  return copy;
}

void PutRow(int y, const RowCopy& copy) {
  screen::VideoMemory& video = screen::Video();
  for (int x = 1; x <= screen::kColumns; ++x) {
    video.Char(x, y) = copy.chars[x - 1];
    video.Attr(x, y) = copy.attrs[x - 1];
  }
}

RowCopy savedKeyLine;
// The string has its full 14 characters from the start, because SaveTitleArea assigns to them by
// index.
std::string savedTitle(kTitleWidth, ' ');

struct Notice {
  int code;
  std::string_view text;
  PaletteSlot slot;
};

// Codes 304 to 306 have no entry, so ShowMessageCode only beeps for them. The slot is turned into
// a colour when the notice is shown, which follows a change of palette.
constexpr std::array<Notice, 12> kNotices = {{
    {kWrongFileFormat, "Falsches Dateiformat oder Datei defekt!"_cp, attrError},
    {kInvalidFileName, "Ungültiger Dateiname!"_cp, attrError},
    {kCannotReadArchive, "Kann Archivdatei nicht lesen!"_cp, attrError},
    {kOnlyOneEntry, "Nur einen Eintrag gefunden!"_cp, attrError},
    {kLabelNamingFailed, "FEHLER bei Label-Vergabe!"_cp, attrError},
    {kStartOfFile, "Dateianfang!"_cp, attrInfo},
    {kEndOfFile, "Dateiende!"_cp, attrInfo},
    {kNothingToSave, "Es gibt nichts zu speichern!"_cp, attrError},
    {kNothingToPrint, "Es gibt nichts zu drucken!"_cp, attrError},
    {kFileIsEmpty, "Datei ist leer!"_cp, attrError},
    {kNoFurtherKeys, "Keine weiteren Schlüssel gefunden!"_cp, attrError},
    {kInvalidInput, "Ungültige Eingabe!"_cp, attrError},
}};
}  // namespace

void ShowKeyLine(std::string_view text, int y, const HotAttrs& attrs) {
  FillArea(1, y, screen::kColumns, y, attrs[0], ' ');
  WriteHotText(text, y, 2, attrs);
}

void ShowCenteredLine(std::string_view text, int y, uint8_t attr) {
  FillArea(1, y, screen::kColumns, y, attr, ' ');
  WriteCentered(y, TruncateText(text, screen::kColumns));
}

void SaveKeyLine() { savedKeyLine = CopyRow(kKeyLineRow); }

void RestoreKeyLine() { PutRow(kKeyLineRow, savedKeyLine); }

void SaveTitleArea() {
  const screen::VideoMemory& video = screen::Video();
  for (int i = 0; i < kTitleWidth; ++i)
    savedTitle[i] = static_cast<char>(video.Char(kTitleColumn + i, 1));
}

// Only characters were saved; the colour is looked up now, so the field is right even if the
// palette changed in between.
void RestoreTitleArea() { WriteAt(kTitleColumn, 1, Attr(attrTitle), savedTitle); }

void ShowTitle(std::string_view text) {
  WriteAt(kTitleColumn, 1, Attr(attrTitle), CenterText(text, kTitleWidth));
}

void ShowMessage(std::string_view text, uint8_t attr) {
  const std::string shown = TruncateText(text, screen::kColumns);
  // A copy of its own, so that a caller's SaveKeyLine survives the message.
  const RowCopy covered = CopyRow(kKeyLineRow);
  // Keys typed ahead would otherwise dismiss the message before it could be read.
  FlushKeyboard();
  if (shown.empty()) {
    ShowCenteredLine("Beliebige Taste ..."_cp, kKeyLineRow, attr);
  } else {
    // The text starts in column 3, which leaves 67 cells before "<Taste>" overwrites columns
    // 70..76.
    WriteAt(1, kKeyLineRow, attr, PadRight("  " + shown, screen::kColumns));
    WriteCharsAt(70, kKeyLineRow, "<Taste>"_cp);
  }
  screen::BiosReadKey();
  FlushKeyboard();
  PutRow(kKeyLineRow, covered);
}

void PassingNote::Show(std::string_view text, uint8_t attr) {
  // Only the first note saves the row; a second copy would take the note itself for the
  // background.
  if (!covered_) covered_ = CopyRow(kKeyLineRow);
  WriteAt(1, kKeyLineRow, attr, PadRight("  " + TruncateText(text, screen::kColumns - 2), screen::kColumns));
}

void PassingNote::Clear() {
  if (!covered_) return;
  PutRow(kKeyLineRow, *covered_);
  covered_.reset();
}

void ShowError(std::string_view text) {
  Beep(100, 20, Toolkit().soundOn);
  ShowMessage(text, Attr(attrError));
}

void ShowMessageCode(int code) {
  Beep(100, 20, Toolkit().soundOn);
  for (const Notice& notice : kNotices)
    if (notice.code == code) ShowMessage(notice.text, Attr(notice.slot));
}

bool CheckAbort(std::string_view what) {
  // ReadKey would wait for a key, so a long loop may only call it when one is already there.
  if (!screen::BiosKeyWaiting()) return false;
  const uint8_t key = ReadKey();
  if (Toolkit().extendedKey || key != kKeyEscape) return false;
  ShowAborted(what);
  return true;
}

void ShowAborted(std::string_view what) {
  Beep(100, 15, Toolkit().soundOn);
  // At most 50 characters plus the 13 of the ending make 63, which fits in front of "<Taste>".
  ShowMessage(TruncateText(what, 50).append(" abgebrochen!"_cp), Attr(attrAbort));
}

}  // namespace karto
