// The error text table and its display on the message line.
#include "catalogue/error_texts.h"
#include "screens/error_display.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue_state.h"
#include "platform/cp437.h"
#include "tests/catalogue/screen_recorder.h"
#include "ui/keyboard.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"

namespace karto {
namespace {

using namespace cp437_literals;

// The expected texts are converted to code page 437 by the _cp suffix, because the table holds the
// bytes the screen shows and not UTF-8.
TEST(ErrorText, CodesOfEverySourceShareOneTable) {
  struct Case { uint16_t code; std::string_view text; };
  // Several codes may share a text: 2 and 9903 both mean a file that was not found. The last
  // group, with 0 and 65535 at the ends of the 16-bit range, checks the fallback for codes that
  // have no entry, also for those lying between known ones such as 104.
  const Case cases[] = {
      {1, "Speicherüberlauf!"_cp},          {8, "Speicherüberlauf!"_cp},
      {2, "Datei nicht gefunden!"_cp},      {9903, "Datei nicht gefunden!"_cp},
      {3, "Pfad nicht gefunden!"_cp},       {9900, "Pfad nicht gefunden!"_cp},
      {4, "Maximalzahl an Dateien offen!"_cp}, {9901, "Maximalzahl an Dateien offen!"_cp},
      {5, "Dateizugriff verweigert!"_cp},   {6, "Handle ungültig"_cp},
      {9904, "Handle ungültig"_cp},         {12, "Ungültiger Dateimodus!"_cp},
      {10000, "Ungültiger Dateimodus!"_cp}, {10030, "Ungültiger Dateimodus!"_cp},
      {10040, "Ungültiger Dateimodus!"_cp}, {10090, "Ungültiger Dateimodus!"_cp},
      {10100, "Ungültiger Dateimodus!"_cp}, {15, "Ungültige Laufwerksangabe!"_cp},
      {34, "Diskette während des Schreibens gewechselt!"_cp},
      {100, "Disketten-Lesefehler!"_cp},    {101, "Disketten-Schreibfehler/Diskette voll!"_cp},
      {10075, "Disketten-Schreibfehler/Diskette voll!"_cp},
      {10110, "Disketten-Schreibfehler/Diskette voll!"_cp},
      {102, "Datei-Variable nicht zugeordnet!"_cp}, {103, "Datei ist nicht offen!"_cp},
      {105, "Datei Schreibfehler!"_cp},     {150, "Diskette ist schreibgeschützt!"_cp},
      {151, "Peripheriegerät nicht bekannt!"_cp}, {152, "Laufwerk nicht bereit!"_cp},
      {153, "DOS-Funktion nicht definiert!"_cp},
      {154, "Prüfsummenfehler beim Lesen von Diskette!"_cp},
      {155, "Ungültiger Disk-Parameterblock!"_cp}, {156, "Kopf-Positionierungsfehler!"_cp},
      {157, "Unbekanntes Sektorformat!"_cp}, {158, "Diskettensektor nicht gefunden!"_cp},
      {159, "Kein Papier im Drucker!"_cp},  {160, "Schreibfehler beim Peripheriezugriff!"_cp},
      {161, "Lesefehler beim Peripheriezugriff!"_cp},
      {162, "Nicht genau bestimmbarer Hardware-Fehler!"_cp},
      {10010, "Indexdatei defekt oder nicht gefunden!"_cp}, {10125, "Schlüssel ist zu lang!"_cp},
      {10065, "Datendatei defekt!"_cp},     {10150, "Indexdatei defekt!"_cp},
      {10060, "Datendatei defekt!"_cp},     {10120, "Indexdatei defekt!"_cp},
      {10200, "Schlüssel nicht gefunden!"_cp}, {10210, "Schlüssel nicht gefunden!"_cp},
      {10220, "Schlüssel nicht gefunden!"_cp}, {10240, "Schlüssel nicht gefunden!"_cp},
      {10245, "Schlüssel nicht gefunden!"_cp}, {10270, "Schlüssel nicht gefunden!"_cp},
      {10230, "Schlüssel existiert bereits!"_cp},
      {10250, "Keine weiteren Datensätze gefunden!"_cp},
      {10260, "Keine weiteren Datensätze gefunden!"_cp},
      {10255, "Sequentieller Zugriff nicht erlaubt!"_cp},
      {10265, "Sequentieller Zugriff nicht erlaubt!"_cp},
      // Codes without a text of their own.
      {0, "Unbekannter FEHLER"_cp},  {7, "Unbekannter FEHLER"_cp},  {104, "Unbekannter FEHLER"_cp},
      {10070, "Unbekannter FEHLER"_cp}, {10140, "Unbekannter FEHLER"_cp},
      {10160, "Unbekannter FEHLER"_cp}, {10410, "Unbekannter FEHLER"_cp},
      {10412, "Unbekannter FEHLER"_cp}, {65535, "Unbekannter FEHLER"_cp},
  };
  // The code is added to the message because a shared text alone would not tell which entry
  // failed.
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

// Prepares palette and sound for the display tests. Both are global state, so SetUp sets them for
// every test, and TearDown turns the sound on again after the test that switches it off.
class ErrorDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPalette(1);
    Toolkit().soundOn = true;
  }
  void TearDown() override { Toolkit().soundOn = true; }
  // Initialised when the fixture object is built, which is before SetUp, so the recorder is in
  // place before anything is drawn.
  testing::ScreenRecorder& recorder_ = testing::InstallRecorder();
};

// The key is queued before the call, because ShowErrorText waits for one before it returns. One
// recorded wait and no key left show that it stopped exactly once and took that key.
TEST_F(ErrorDisplay, ShowsTheTextInTheErrorColourAndWaits) {
  recorder_.Key(testing::kSpace);
  ShowErrorText(152);
  ASSERT_EQ(recorder_.waits.size(), 1u);
  EXPECT_NE(recorder_.waits[0].Row(25).find("Laufwerk nicht bereit!"_cp), std::string::npos)
      << recorder_.waits[0].screen;
  // Attr(attrError) is looked up in the palette chosen in SetUp, so the check follows the palette
  // instead of a fixed colour value.
  EXPECT_EQ(recorder_.waits[0].row25Attr, Attr(attrError));
  EXPECT_EQ(recorder_.bells(), 1);
  EXPECT_EQ(recorder_.KeysLeft(), 0u);
}

// Sound is switched off after SetUp has turned it on. The text must still appear and wait for its
// key; only the bell count drops from 1 to 0.
TEST_F(ErrorDisplay, SilentWhenSoundIsOffButStillShown) {
  Toolkit().soundOn = false;
  recorder_.Key(screen::kBiosEnter);
  ShowErrorText(10110);
  EXPECT_TRUE(recorder_.Showed("Disketten-Schreibfehler/Diskette voll!"_cp));
  EXPECT_EQ(recorder_.bells(), 0);
}

TEST_F(ErrorDisplay, CheckIOResultKeepsTheResult) {
  // Starts from a value that is not 0, so the check below proves that success is stored too and
  // does not merely leave an old result standing.
  Catalogue().lastIOError = 99;
  EXPECT_FALSE(CheckIOResult(0));
  EXPECT_EQ(Catalogue().lastIOError, 0);
  EXPECT_TRUE(recorder_.waits.empty()) << "success shows nothing";

  // The failing call shows its text and waits, so it needs a key; the successful call above got
  // none and must not wait. The return value is true for an error.
  recorder_.Key(screen::kBiosEnter);
  EXPECT_TRUE(CheckIOResult(150));
  EXPECT_EQ(Catalogue().lastIOError, 150);
  EXPECT_TRUE(recorder_.Showed("Diskette ist schreibgeschützt!"_cp));
}

}  // namespace
}  // namespace karto
