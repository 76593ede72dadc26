// Row 25 and the title field: key lines, messages, the ESC check of long
// operations.
//
// Messages stand on row 25 and wait for a key without time-out; what they covered
// comes back afterwards. The title field is columns 67..80 of row 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/screen.h"
#include "ui/palette.h"

namespace karto {

inline constexpr int kKeyLineRow = 25;

// Row y blanked in attrs[0], then text from column 2 as hot text.
void ShowKeyLine(std::string_view text, int y, const HotAttrs& attrs);
// Row y blanked in attr, then text (max 80) centred around column 40, characters only.
void ShowCenteredLine(std::string_view text, int y, uint8_t attr);
// One saved copy of row 25; a second save replaces the first.
void SaveKeyLine();
void RestoreKeyLine();
// One saved copy of the 14 characters of the title field.
void SaveTitleArea();
void RestoreTitleArea();  // written back in attrTitle
// Text (max 14, a longer one cut evenly on both sides) centred in the title field.
void ShowTitle(std::string_view text);

// The message (max 80) on row 25 in attr, "<Taste>" at column 70, or "Beliebige
// Taste ..." centred for an empty text; waits for any key, which is discarded, and
// restores row 25. Does not beep.
void ShowMessage(std::string_view text, uint8_t attr);
// A low tone (when sound is on), then the failure's text in the error colour as
// ShowMessage shows it: how every failure reaches the user.
void ShowError(std::string_view text);
// The program's notices (the codes 300..314 of its message table).
enum NoticeCode : int {
  kWrongFileFormat = 300,     // "Falsches Dateiformat oder Datei defekt!"
  kInvalidFileName = 301,     // "Ungültiger Dateiname!"
  kCannotReadArchive = 302,   // "Kann Archivdatei nicht lesen!"
  kOnlyOneEntry = 303,        // "Nur einen Eintrag gefunden!"
  kLabelNamingFailed = 307,   // "FEHLER bei Label-Vergabe!"
  kStartOfFile = 308,         // "Dateianfang!"
  kEndOfFile = 309,           // "Dateiende!"
  kNothingToSave = 310,       // "Es gibt nichts zu speichern!"
  kNothingToPrint = 311,      // "Es gibt nichts zu drucken!"
  kFileIsEmpty = 312,         // "Datei ist leer!"
  kNoFurtherKeys = 313,       // "Keine weiteren Schlüssel gefunden!"
  kInvalidInput = 314,        // "Ungültige Eingabe!"
};

// A note on row 25 that waits for nothing: it stands until its owner clears it,
// as a menu does at the next key, and row 25 then reads as before.
class PassingNote {
 public:
  // The text (max 78) from column 3 in attr; a second note replaces the first.
  void Show(std::string_view text, uint8_t attr);
  // Row 25 as it was before the first Show; nothing when no note stands.
  void Clear();

  // The characters and attributes of one screen row.
  struct Row {
    std::array<uint8_t, screen::kColumns> chars{};
    std::array<uint8_t, screen::kColumns> attrs{};
  };

 private:
  std::optional<Row> covered_;
};

// A beep, then the notice; a code without a text only beeps.
void ShowMessageCode(int code);
// True after ESC was pressed: then a beep and "<what> abgebrochen!". Any other
// waiting key is discarded; without a waiting key returns false at once.
bool CheckAbort(std::string_view what);
// The beep and "<what> abgebrochen!" of a cancel noticed elsewhere.
void ShowAborted(std::string_view what);

}  // namespace karto
