/*
 * Checks the messages, key lines and title field written to rows 25 and 1, including their exact
 * columns and colours and the restoring of what was there before. Keys come from two queues: those
 * pushed directly count as typed ahead and can be flushed, while those given to PushWhenWaiting
 * arrive at a key wait. Messages need a key of the second kind to end. Bell counts and the keys
 * left over show how often a call beeped and how many keys it took.
 */
#include <string>

#include "screen_fixture.h"
#include "ui/messages.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"

using namespace karto;

namespace {

class MessagesTest : public ScreenTest {
 protected:
  // A row 25 with a different character and colour in every cell.
  static void PaintKeyLine() {
    // The characters repeat every 26 columns, but the attribute equals the column number and so
    // differs in every cell. A shifted or partly restored row would therefore be noticed.
    for (int x = 1; x <= 80; ++x) {
      screen::Video().Char(x, 25) = static_cast<uint8_t>('A' + x % 26);
      screen::Video().Attr(x, 25) = static_cast<uint8_t>(x);
    }
  }
};

TEST_F(MessagesTest, MessageShowsTextAndTasteThenRestoresRow25Exactly) {
  PaintKeyLine();
  const screen::VideoMemory before = screen::Video();
  keys->Push('x');  // typed ahead: flushed, it does not answer the message
  keys->PushWhenWaiting(screen::kBiosF1);  // an extended key ends it as well
  keys->PushWhenWaiting('z');
  ShowMessage("Datei ist leer!"_cp, 0x4E);

  ASSERT_EQ(keys->shown.size(), 1u);
  // The text starts at column 3 and is padded to column 69, the key hint takes 70 to 76 and four
  // blanks fill the row to 80.
  EXPECT_EQ(RowOf(Shown(), 25), PadRight("  Datei ist leer!", 69) + "<Taste>    ");
  for (int x = 1; x <= 80; ++x) EXPECT_EQ(Shown().Attr(x, 25), 0x4E) << x;
  // Comparing all screen bytes also proves that nothing outside row 25 was changed for good.
  EXPECT_EQ(screen::Video().bytes, before.bytes);
  EXPECT_EQ(keys->PendingKeys(), 0u);
  EXPECT_EQ(keys->LaterKeys(), 1u);  // exactly one key was taken
  EXPECT_EQ(keys->bells(), 0);       // a message itself does not beep
}

TEST_F(MessagesTest, EmptyMessageAsksForAnyKeyCentred) {
  keys->PushWhenWaiting(screen::kBiosEnter);
  ShowMessage("", 0x3F);
  // The prompt has 19 characters, so centring leaves (80 - 19) / 2 = 30 blanks in front, rounded
  // down.
  EXPECT_EQ(RowOf(Shown(), 25), PadRight(std::string(30, ' ') + "Beliebige Taste ...", 80));
  EXPECT_EQ(Shown().Attr(1, 25), 0x3F);
  EXPECT_EQ(Shown().Attr(80, 25), 0x3F);
}

TEST_F(MessagesTest, LongMessageIsCoveredByTaste) {
  keys->PushWhenWaiting(' ');
  const std::string text(90, 'm');
  ShowMessage(text, 0x4E);
  // Two blanks and 67 letters fill columns 1 to 69. The hint is written over the text, which shows
  // again in columns 77 to 80 and is cut at the edge of the screen.
  EXPECT_EQ(RowOf(Shown(), 25), "  " + std::string(67, 'm') + "<Taste>" + "mmmm");
}

TEST_F(MessagesTest, NoticesByCodeWithTheirColours) {
  struct Case {
    int code;
    std::string_view text;
    PaletteSlot slot;
  };
  const Case cases[] = {
      {300, "Falsches Dateiformat oder Datei defekt!"_cp, attrError},
      {301, "Ungültiger Dateiname!"_cp, attrError},
      {302, "Kann Archivdatei nicht lesen!"_cp, attrError},
      {303, "Nur einen Eintrag gefunden!"_cp, attrError},
      {307, "FEHLER bei Label-Vergabe!"_cp, attrError},
      {308, "Dateianfang!"_cp, attrInfo},
      {309, "Dateiende!"_cp, attrInfo},
      {310, "Es gibt nichts zu speichern!"_cp, attrError},
      {311, "Es gibt nichts zu drucken!"_cp, attrError},
      {312, "Datei ist leer!"_cp, attrError},
      {313, "Keine weiteren Schlüssel gefunden!"_cp, attrError},
      {314, "Ungültige Eingabe!"_cp, attrError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Clearing the images lets each case check that its message waited for exactly one key.
    keys->shown.clear();
    const int bells = keys->bells();
    keys->PushWhenWaiting(screen::kBiosEscape);
    ShowMessageCode(c.code);
    ASSERT_EQ(keys->shown.size(), 1u);
    // The texts are in CP437 with one byte per character, so their size is also their width in
    // cells; 15 characters cover columns 3 to 17.
    EXPECT_EQ(RowOf(Shown(), 25, 3, 2 + static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(Shown().Attr(3, 25), Attr(c.slot));
    EXPECT_EQ(keys->bells(), bells + 1);
  }
}

TEST_F(MessagesTest, CodesWithoutTextOnlyBeepAndTonesFollowTheSoundSwitch) {
  keys->PushWhenWaiting('k');
  // A code without a text rings the bell but does not wait, so the k stays queued.
  ShowMessageCode(305);
  EXPECT_EQ(keys->bells(), 1);
  EXPECT_TRUE(keys->shown.empty());
  EXPECT_EQ(keys->LaterKeys(), 1u);

  Toolkit().soundOn = false;
  // With the sound off the notice still appears and waits: it takes the k left over from above,
  // and the bell count stays at 1.
  ShowMessageCode(309);
  EXPECT_EQ(keys->bells(), 1);
  EXPECT_EQ(keys->LaterKeys(), 0u);
}

TEST_F(MessagesTest, CheckAbortReactsOnlyToEsc) {
  EXPECT_FALSE(CheckAbort("Einlesen"));  // nothing waiting: no wait for a key

  keys->Push('a');
  keys->Push('b');
  // One call takes at most one key: the a is discarded and the b remains for the next call.
  EXPECT_FALSE(CheckAbort("Einlesen"));
  EXPECT_EQ(keys->PendingKeys(), 1u);  // the key was taken and thrown away
  keys->Push(screen::kBiosF1);
  // This call takes the b and the following one F1; neither counts as an abort.
  EXPECT_FALSE(CheckAbort("Einlesen"));
  EXPECT_FALSE(CheckAbort("Einlesen"));
  EXPECT_EQ(keys->bells(), 0);

  keys->Push(screen::kBiosEscape);
  // After Esc the abort message waits for a key of its own, so one must be ready or the call would
  // find none.
  keys->PushWhenWaiting(' ');
  EXPECT_TRUE(CheckAbort("Einlesen"));
  EXPECT_EQ(keys->bells(), 1);
  EXPECT_EQ(RowOf(Shown(), 25, 3, 23), "Einlesen abgebrochen!");
  EXPECT_EQ(Shown().Attr(3, 25), Attr(attrAbort));
}

TEST_F(MessagesTest, KeyLinesAndCentredLines) {
  // The tildes switch the hot-key colour on and off and take up no cell, so F2 lands in columns 2
  // and 3 and ESC in 10 to 12.
  ShowKeyLine(MarkedText("~F2~-OK!  ~ESC~-Abbruch"), 25, Toolkit().menuNormalAttrs);
  EXPECT_EQ(Row(25), PadRight(" F2-OK!  ESC-Abbruch", 80));
  EXPECT_EQ(AttrAt(1, 25), Attr(attrNormal));
  EXPECT_EQ(AttrAt(2, 25), Attr(attrHotKey));
  EXPECT_EQ(AttrAt(4, 25), Attr(attrNormal));
  EXPECT_EQ(AttrAt(10, 25), Attr(attrHotKey));
  EXPECT_EQ(AttrAt(80, 25), Attr(attrNormal));

  ShowCenteredLine("MITTE", 24, 0x1F);
  // Five characters leave 75 blanks; the odd one goes to the right, giving 37 and 38.
  EXPECT_EQ(Row(24), std::string(37, ' ') + "MITTE" + std::string(38, ' '));
  EXPECT_EQ(AttrAt(80, 24), 0x1F);
}

TEST_F(MessagesTest, SavedKeyLineComesBackAfterOtherLines) {
  PaintKeyLine();
  const screen::VideoMemory before = screen::Video();
  // The row must be saved before the other line is written, as RestoreKeyLine brings back what was
  // on the screen at this point.
  SaveKeyLine();
  ShowKeyLine("anders", 25, Toolkit().menuNormalAttrs);
  RestoreKeyLine();
  EXPECT_EQ(screen::Video().bytes, before.bytes);
}

TEST_F(MessagesTest, TitleFieldCentresCutsAndComesBack) {
  ShowTitle("MENÜ"_cp);
  // The title field is 14 cells wide, columns 67 to 80, so four letters get five blanks on either
  // side.
  EXPECT_EQ(Row(1, 67, 80), "     MENÜ     "_cp);
  EXPECT_EQ(AttrAt(67, 1), Attr(attrTitle));
  EXPECT_EQ(AttrAt(80, 1), Attr(attrTitle));
  EXPECT_EQ(AttrAt(66, 1), 0x07);

  // Saving at this point keeps the first title, which must return after the longer one has
  // overwritten the field.
  SaveTitleArea();
  ShowTitle("ABCDEFGHIJKLMNOPQR");  // 18: two cut on each side
  EXPECT_EQ(Row(1, 67, 80), "CDEFGHIJKLMNOP");
  RestoreTitleArea();
  EXPECT_EQ(Row(1, 67, 80), "     MENÜ     "_cp);
}

}  // namespace
