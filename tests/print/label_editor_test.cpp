// The label editor: key sequences against the 12 lines and effect bytes they leave,
// and leaving with and without the changes.
#include <gtest/gtest.h>

#include "print/label_forms.h"
#include "print/label_screen.h"
#include "print/print_state.h"
#include "tests/print/print_fixture.h"

namespace karto::testing {
namespace {

// Runs the label editor without a user: a test queues its keys on the recording screen, calls
// EditLabelText and checks the result code, the label's text lines and what was shown. The keys
// must be queued before the call, and each run needs a key that ends the editor, F2 or ESC. The
// first test works through a table of cases, the next two cover leaving the editor, and the last
// calls DrawLabel alone and reads the screen cells. All of them work on the shared current label,
// which SetUp renews for each test.
constexpr screen::BiosKey Ctrl(char letter) { return screen::MakeKey(0, static_cast<uint8_t>(letter - '@')); }
const screen::BiosKey kIns = screen::kBiosIns, kDel = screen::kBiosDel, kF10 = screen::FunctionKey(10),
                      kPgDn = screen::kBiosPgDn, kCtrlLeft = screen::kBiosCtrlLeft,
                      kCtrlRight = screen::kBiosCtrlRight, kBackspace = screen::kBiosBackspace;
// As the terminal gives them: the key marked Z on a German keyboard arrives as the
// letter z (scan 2Ch), the one marked Y as y (scan 15h, where DOS put German Z).
const screen::BiosKey kAltZ = screen::AltKey('z'), kAltY = screen::AltKey('y');

// Label lines are held at their full width of 69, so expected texts are padded before they are
// compared.
std::string L(const std::string& text) { return PadRight(text, 69); }

struct EditCase {
  const char* what;
  std::vector<std::string> start;  // the first lines of the label, the rest blank
  bool insert;                     // the editor's mode when it opens
  // Without the closing F2, which the loop adds after them.
  std::vector<screen::BiosKey> keys;
  std::vector<std::string> lines;  // the first lines afterwards, the rest blank
};

std::vector<screen::BiosKey> Typed(const std::string& text) {
  std::vector<screen::BiosKey> keys;
  // The unsigned char keeps codes above 7Fh, such as CP437 umlauts, from turning negative on their
  // way into the key.
  for (const unsigned char c : text) keys.push_back(screen::MakeKey(0, c));
  return keys;
}
// Joins the lists in argument order. A single key must be wrapped as K{key}, since each part needs
// a begin and an end.
template <typename... Parts>
std::vector<screen::BiosKey> Keys(const Parts&... parts) {
  std::vector<screen::BiosKey> keys;
  (keys.insert(keys.end(), std::begin(parts), std::end(parts)), ...);
  return keys;
}
using K = std::vector<screen::BiosKey>;

class LabelEditor : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    // Form 1 prints 12 lines at 8 LPI, so no line of the label lies below the printed area.
    Settings().configRecord.labelFormat = 1;
    NewLabelRecord(Labels().currentLabel);
  }
};

TEST_F(LabelEditor, KeySequencesGiveTheirLinesAndEffectBytes) {
  const std::string full(69, 'x');
  // The stored effect byte is not the control code: Ctrl-F arrives as 6 and leaves 2. The literals
  // are split after such bytes because "\x02fett" would take the f and e as further hex digits. In
  // the Del and Backspace case "abcd" becomes "bcd", Right moves onto the c, and Backspace takes
  // the b, leaving "cd".
  const EditCase cases[] = {
      {"overwrite replaces", {"abcdef"}, false, Keys(Typed("XY")), {"XYcdef"}},
      {"insert pushes the rest right", {"abcdef"}, true, Keys(Typed("XY")), {"XYabcdef"}},
      {"Ins switches to insert", {"abc"}, false, Keys(K{kIns}, Typed("-")), {"-abc"}},
      {"a full line in insert mode takes nothing", {full}, true, Keys(Typed("Q")), {full}},
      {"overwrite on a full line replaces", {full}, false, Keys(Typed("Q")), {"Q" + full.substr(1)}},
      {"control keys insert effects", {""}, false,
       Keys(K{Ctrl('F')}, Typed("fett"), K{Ctrl('F'), Ctrl('S'), Ctrl('D'), Ctrl('K'), Ctrl('U'), Ctrl('B'),
                                           Ctrl('O'), Ctrl('I')}),
       {"\x02" "fett\x02\x01\x03\x04\x05\x06\x07\x08"}},
      {"F10 chooses an effect from the menu", {"ab"}, true, Keys(K{kF10}, Typed("u")), {"\x05" "ab"}},
      {"Enter goes to the next line at column 1", {"abc", "def"}, false,
       Keys(K{screen::kBiosRight, screen::kBiosRight, screen::kBiosEnter}, Typed("X")), {"abc", "Xef"}},
      {"Up from line 1 wraps to line 12", {"a"}, false, Keys(K{screen::kBiosUp}, Typed("Z")),
       {"a", "", "", "", "", "", "", "", "", "", "", "Z"}},
      {"Ctrl-T deletes the word, then the gap", {"hallo welt"}, false, K{Ctrl('T')}, {" welt"}},
      {"Ctrl-T twice reaches the next word", {"hallo  welt"}, false, K{Ctrl('T'), Ctrl('T')}, {"welt"}},
      {"DEL (127) on another character deletes only it", {"#ab"}, false, K{screen::MakeKey(0, 127)}, {"ab"}},
      {"Ctrl-T on umlauts keeps to the word", {std::string("äöü ß"_cp)}, false, K{Ctrl('T')},
       {std::string(" ß"_cp)}},
      {"Del and Backspace", {"abcd"}, false, K{kDel, screen::kBiosRight, kBackspace}, {"cd"}},
      {"Ctrl-Q Y blanks to the end", {"abcdef"}, false, K{screen::kBiosRight, screen::kBiosRight, Ctrl('Q'), Letter('y')}, {"ab"}},
      {"Ctrl-Left and Ctrl-Right go by words", {"eins zwei drei"}, false,
       Keys(K{kCtrlRight, kCtrlRight, kCtrlLeft}, Typed("Z")), {"eins Zwei drei"}},
      {"Ctrl-N inserts a blank line", {"1", "2"}, false, K{screen::kBiosDown, Ctrl('N')}, {"1", "", "2"}},
      {"Ctrl-Y removes the line", {"1", "2", "3"}, false, K{screen::kBiosDown, Ctrl('Y')}, {"1", "3"}},
      {"Alt-Z blanks every line", {"1", "2"}, false, Keys(K{kAltZ}, Typed("n")), {"n"}},
      {"Alt-Y blanks every line too", {"1", "2"}, false, Keys(K{screen::kBiosDown, kAltY}, Typed("n")), {"n"}},
      {"PgDn goes to line 12", {"a"}, false, Keys(K{kPgDn}, Typed("e")),
       {"a", "", "", "", "", "", "", "", "", "", "", "e"}},
  };
  for (const EditCase& c : cases) {
    LabelRecord& label = Labels().currentLabel;
    NewLabelRecord(label);
    for (std::size_t k = 0; k < c.start.size(); ++k) label.labelLines[k] = L(c.start[k]);
    // Set for every case, so that a mode switched by an earlier one cannot carry over.
    Labels().insertMode = c.insert;
    const int bellsBefore = screen_->bells();
    for (const auto key : c.keys) screen_->Key(key);
    screen_->Key(screen::FunctionKey(2));
    EXPECT_EQ(EditLabelText(label), LabelEditResult::kAccepted) << c.what;
    // A key left over would mean the editor closed early, and it would also run into the next
    // case.
    EXPECT_EQ(screen_->KeysLeft(), 0u) << c.what;
    // All 12 lines are compared, so a change to a line the case does not mention fails too.
    for (std::size_t k = 0; k < 12; ++k)
      EXPECT_EQ(label.labelLines[k], L(k < c.lines.size() ? c.lines[k] : "")) << c.what << ", line " << k + 1;
    // The case is picked by the opening words of its text; rewording it there would drop the bell
    // check.
    if (std::string(c.what).starts_with("a full line")) {
      EXPECT_GT(screen_->bells(), bellsBefore) << c.what;
    }
  }
}

TEST_F(LabelEditor, EscAfterChangesAsksAndNeinKeepsEditing) {
  LabelRecord& label = Labels().currentLabel;
  label.labelLines[0] = L("alt");
  // ESC, "Nein" (preselected): the change stays; F2 takes it.
  screen_->Keys({Letter('n'), screen::kBiosEscape, screen::kBiosEnter, screen::FunctionKey(2)});
  EXPECT_EQ(EditLabelText(label), LabelEditResult::kAccepted);
  EXPECT_TRUE(screen_->Showed("Änderungen verwerfen?"_cp, 10)) << screen_->History();
  // In overwrite mode the n replaced the a of "alt".
  EXPECT_EQ(label.labelLines[0], L("nlt"));
  // ESC, "Ja": the label stays as it was.
  screen_->Keys({Letter('x'), screen::kBiosEscape, Letter('J')});
  EXPECT_EQ(EditLabelText(label), LabelEditResult::kUnchanged);
  EXPECT_EQ(label.labelLines[0], L("nlt"));
  // Nothing changed: ESC leaves without asking.
  const auto waits = screen_->waits.size();
  screen_->Key(screen::kBiosEscape);
  EXPECT_EQ(EditLabelText(label), LabelEditResult::kUnchanged);
  // One more wait is the one that took ESC; a question would have added a second.
  EXPECT_EQ(screen_->waits.size(), waits + 1);
}

TEST_F(LabelEditor, F2OnABlankPrintedAreaSaysNothingToSave) {
  LabelRecord& label = Labels().currentLabel;
  Settings().configRecord.labelFormat = 3;  // two printed lines
  label.labelLines[5] = L("below the form");
  // F2 brings the notice, Enter closes it, and ESC then leaves the editor.
  screen_->Keys({screen::FunctionKey(2), screen::kBiosEnter, screen::kBiosEscape});
  EXPECT_EQ(EditLabelText(label), LabelEditResult::kUnchanged);
  EXPECT_TRUE(screen_->Showed("Es gibt nichts zu speichern!")) << screen_->History();
}

TEST_F(LabelEditor, ScreenMarksFollowFormAndPitch) {
  Settings().configRecord.labelFormat = 1;
  LabelRecord& label = Labels().currentLabel;
  label.pitch = 1;
  DrawLabel();
  // Text begins at screen column 6, so the mark stands over the last character that fits: 6 + 25 -
  // 1 = 30 in Pica, and 6 + 52 - 1 = 57 condensed.
  EXPECT_EQ(CharAt(30, 6), 0x1F);
  EXPECT_EQ(CharAt(30, 19), 0x1E);
  EXPECT_EQ(CharAt(4, 6 + 12), 0x10) << "the last printed line at 8 LPI is line 12";
  label.pitch = 3;
  label.lineSpacing = 2;
  DrawLabel();
  EXPECT_EQ(CharAt(57, 6), 0x1F);
  // The second drawing must also clear the mark of the earlier pitch.
  EXPECT_NE(CharAt(30, 6), 0x1F);
  EXPECT_EQ(CharAt(4, 6 + 10), 0x10);
  EXPECT_EQ(CharAt(76, 6 + 10), 0x11);
  EXPECT_EQ(Row(21).substr(46, 30), PadLeft("6 LPI / ENG / DRAFT", 30));
  // The substring counts from 0 and the screen from 1, so this is column 6 onwards. The 1 stands
  // over the 10th character and the 2 over the 20th, which is why only eight dots follow the 0.
  EXPECT_EQ(Row(6).substr(5, 21), "0\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA" "1\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA" "2\xFA");
}

}  // namespace
}  // namespace karto::testing
