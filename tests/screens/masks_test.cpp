// The masks as the features find them: frames, labels and their places.
#include "screens/masks.h"

#include "tests/ui/screen_fixture.h"
#include "ui/messages.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"

namespace {

// The order matters: the masks and sort names pick a name by its position, and Box is the fourth.
const karto::FieldNameSet kNames = {"Firma", "Produkt", "Diskette", "Box"};

// Column and row count from 1. The text is held in code page 437, one byte for each screen cell,
// so its size is also its width on the screen.
struct Text {
  int x, y;
  std::string_view text;
};

// An empty title is a statement too: the mask must leave the title field as it was.
struct MaskCase {
  const char* name;
  void (*draw)();
  std::vector<Text> texts;
  std::string_view title;  // the title field's text, or empty when the mask sets none
};

// Some entries test more than a place. The search field name "Suchmaske und mehr" is cut to twelve
// characters, giving "Suchmaske un:", and sort criterion 1 must come out as Box, the last of the
// four field names.
const MaskCase kMasks[] = {
    {"MaskReadIn",
     [] { karto::MaskReadIn('B'); },
     {{8, 12, "┌"_cp},
      {72, 19, "┘"_cp},
      {26, 13, "Beim Einlesen von Laufwerk  B"},
      {10, 15, "Dateien    :"},
      {10, 16, "Verzeichnis:"},
      {10, 17, "Dateiname  :"}},
     "EINLESEN"},
    {"MaskFileCard",
     [] { karto::MaskFileCard(kNames); },
     {{1, 4, "├──"_cp},
      {79, 21, "─┤"_cp},
      {3, 3, "Eingelesen von Laufwerk :"},
      {56, 3, "Einlesedatum :"},
      {2, 6, "      Disk.Name :"},
      {2, 14, "          Firma :"},
      {2, 16, "       Diskette :"},
      {2, 19, " Datenträger Nr.:"_cp},
      {35, 19, "        Box :"}},
     ""},
    {"MaskDiskCard",
     [] { karto::MaskDiskCard(20, 5, kNames); },
     {{20, 3, "┌"_cp},
      {63, 20, "┘"_cp},
      {21, 4, " Diskette:"},
      {22, 6, " Name (Label):"},
      {22, 11, "         Box :"},
      {22, 12, "       Firma :"},
      {22, 16, "   Kapazität :"_cp},
      {22, 18, "     Dateien :"}},
     ""},
    {"MaskDiskData",
     [] { karto::MaskDiskData(kNames); },
     {{5, 11, "┤Diskettendaten:├"_cp},
      {5, 13, "Box        :"},
      {5, 14, "Firma      :"},
      {5, 16, "Diskette   :"},
      {2, 25, "F2-OK!  ESC-Abbruch"}},
     "EINGABE"},
    {"MaskSearchProgress",
     [] { karto::MaskSearchProgress("*.TXT", "Suchmaske und mehr"); },
     {{19, 15, "Suchmaske un:"},
      {57, 15, "*.TXT"},
      {17, 16, "├─"_cp},
      {19, 17, "Datensätze durchsucht :"_cp},
      {19, 18, "Datensätze gefunden   :"_cp},
      {2, 25, "ESC-Abbruch"}},
     ""},
    {"MaskSortProgress",
     [] { karto::MaskSortProgress(karto::DiskSortName(1, kNames)); },
     {{23, 15, "Beim Sortieren nach : Box"}, {2, 25, "ESC-Abbruch"}},
     "SORTIEREN"},
    {"MaskArchiveRead",
     [] { karto::MaskArchiveRead("PAKET.ZIP"); },
     {{10, 17, "Lese Archivdatei PAKET.ZIP :"}},
     ""},
    {"MaskRebuild",
     [] { karto::MaskRebuild(); },
     {{19, 16, "Schlüsselnummer        :"_cp}, {19, 18, "Geschriebene Datensätze:"_cp}},
     "WIEDERAUFBAU"},
    {"MaskPrinterCodes",
     [] { karto::MaskPrinterCodes(); },
     {{8, 11, " Befehl:                      Vorgabe:        Geändert in:       "_cp}},
     "DRUCKER"},
    {"MaskLabelName",
     [] { karto::MaskLabelName(); },
     {{3, 4, " Etikettname : "}, {40, 24, "Anzahl Etiketten :"}},
     "EINGABE"},
};

class MasksTest : public ScreenTest {};

TEST_F(MasksTest, EveryMaskStandsWhereTheFeaturesWriteTheirValues) {
  for (const MaskCase& mask : kMasks) {
    SCOPED_TRACE(mask.name);
    karto::CloseAllWindows();
    // The screen is filled with a pattern and the title set to a known word before each mask, so
    // text left by the mask before cannot satisfy a check.
    FillPattern();
    karto::ShowTitle("VORHER");
    mask.draw();
    // The last column is inclusive: "Beim Sortieren nach : Box" has 25 characters from column 23
    // and is read up to column 47.
    for (const Text& t : mask.texts)
      EXPECT_EQ(Row(t.y, t.x, t.x + static_cast<int>(t.text.size()) - 1), std::string(t.text))
          << "at " << t.x << "," << t.y;
    // Leading blanks are trimmed and the rest cut to the length of the expected title, so
    // "EINLESEN" is compared over eight characters. Where the mask sets no title, the six letters
    // of VORHER must still stand there.
    EXPECT_EQ(karto::TrimLeft(Row(1, 67, 80)).substr(0, mask.title.empty() ? 6 : mask.title.size()),
              std::string(mask.title.empty() ? "VORHER" : mask.title));
  }
}

TEST_F(MasksTest, ValuesAndHeadingsUseTheirColours) {
  karto::MaskReadIn('A');
  // Column 54 holds the drive letter: the line starts at column 26 and the letter is its 29th
  // character. Mind the argument order, as AttrAt takes column then row while Row takes the row
  // first.
  EXPECT_EQ(AttrAt(54, 13), karto::Attr(karto::attrValue));
  EXPECT_EQ(AttrAt(9, 13), karto::Attr(karto::attrDesktop));
  EXPECT_EQ(AttrAt(10, 15), karto::Attr(karto::attrNormal));
  karto::MaskSearchProgress("1234", "Maske");
  EXPECT_EQ(AttrAt(61, 15), karto::Attr(karto::attrStatus));
  karto::CloseAllWindows();
  karto::MaskSortProgress(karto::FileSortName(2));
  // The fixed part "Beim Sortieren nach : " fills 22 cells from column 23, so the value begins at
  // column 45 and its ten letters end at 54. That is why the colours are probed at 23 and 45.
  EXPECT_EQ(Row(15, 23, 54), "Beim Sortieren nach : Dateigröße"_cp);
  EXPECT_EQ(AttrAt(23, 15), karto::Attr(karto::attrNormal));
  EXPECT_EQ(AttrAt(45, 15), karto::Attr(karto::attrHotKey));
  karto::CloseAllWindows();
  karto::MaskArchiveRead("A.ARC");
  EXPECT_EQ(AttrAt(10, 17), karto::Attr(karto::attrNormal));
  EXPECT_EQ(AttrAt(71, 17), karto::Attr(karto::attrHotKey));
}

// The mask hands back its key line so that a caller can show it again after something else has
// used row 25.
TEST_F(MasksTest, FileListReturnsTheKeyLineItShows) {
  const std::string withGoTo = karto::MaskFileList(true);
  EXPECT_EQ(Row(25, 2, 65), "F3-Gehe zu...  SP-Zeigen  TAB-Beschreibung eingeben  ESC-Abbruch");
  EXPECT_EQ(AttrAt(2, 25), karto::Attr(karto::attrHotKey));
  // The heading is compared over all 80 columns, and the colour is probed in the last one, so a
  // bar that stops at the end of its text would fail.
  EXPECT_EQ(Row(5), karto::PadRight("   Dateiname:     Dateibeschreibung:", 80));
  EXPECT_EQ(AttrAt(80, 5), karto::Attr(karto::attrInfo));
  karto::CloseAllWindows();
  const std::string without = karto::MaskFileList(false);
  // Without the F3 entry and the two blanks after it, the line is 15 cells shorter and ends at
  // column 50 instead of 65.
  EXPECT_EQ(Row(25, 2, 50), "SP-Zeigen  TAB-Beschreibung eingeben  ESC-Abbruch");
  // Row 25 now shows the shorter line, so drawing the saved string again proves that it holds
  // everything needed to restore the longer one.
  karto::ShowKeyLine(withGoTo, 25, karto::Toolkit().menuNormalAttrs);
  EXPECT_EQ(Row(25, 2, 14), "F3-Gehe zu...");
  EXPECT_NE(without, withGoTo);
}

TEST_F(MasksTest, SortOrderNames) {
  const karto::FieldNameSet names = {"Eins", "Zwei", "Drei", "Ein sehr langer Name!"};
  // Criteria 1 to 4 run through the field names backwards: 1 gives the fourth name and 4 the
  // first. The fourth has 21 characters and loses its "!" to the limit of 20. A number outside the
  // list, such as 8, gives an empty name.
  const std::pair<int, std::string_view> disk[] = {{0, "Diskettennamen"},
                                                   {1, "Ein sehr langer Name"},
                                                   {2, "Drei"},
                                                   {3, "Zwei"},
                                                   {4, "Eins"},
                                                   {5, "Kapazität/Typ"_cp},
                                                   {6, "Einlesedatum"},
                                                   {7, "Quell-Laufwerk"},
                                                   {8, ""}};
  for (const auto& [criterion, name] : disk)
    EXPECT_EQ(karto::DiskSortName(criterion, names), std::string(name));
  // File criteria start at 1, so here 0 is the number without a name and must give an empty
  // string.
  const std::pair<int, std::string_view> file[] = {
      {1, "Dateiendungen"}, {2, "Dateigröße"_cp}, {3, "Dateidatum"}, {4, "Archivdateien"}, {0, ""}};
  for (const auto& [criterion, name] : file)
    EXPECT_EQ(karto::FileSortName(criterion), std::string(name));
}

}  // namespace
