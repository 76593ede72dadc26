/*
 * Drives the one-line editor with scripted keys and checks the text, the ending code and the
 * screen it leaves. The keys are queued first, then EditLine runs until it meets an ending key, so
 * a script without one ends in NoMoreKeys when the queue is empty. Most cases go through the
 * fixture's Edit, which appends the ending key itself; those about prompts, colours or the cursor
 * call EditLine directly and look at the screens recorded at each key wait. The edit options live
 * in the fixture and carry over from one call to the next within a test.
 */
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "screen_fixture.h"
#include "ui/line_editor.h"
#include "ui/messages.h"
#include "ui/text.h"
#include "ui/toolkit_state.h"

using namespace karto;

namespace {

using screen::BiosKey;

class LineEditorTest : public ScreenTest {
 protected:
  // EditLine can change this: it clears preselectField, so a test that wants preselection again
  // has to set it before each call.
  EditOptions options;  // what Edit and the cases hand to EditLine

  // The -1 is only a start value; EditLine overwrites it with the code of the ending key.
  struct Outcome {
    std::string text;
    int result = -1;
  };
  // Edits `text` in a field at (10, 5) after queueing the keys, ending with
  // `ending` (Enter unless given).
  Outcome Edit(std::string text, int width, int mode, const std::vector<BiosKey>& typed,
               BiosKey ending = screen::kBiosEnter) {
    for (BiosKey key : typed) keys->Push(key);
    keys->Push(ending);
    Outcome outcome;
    EditLine(10, 5, width, 0x4F, text, outcome.result, mode, options);
    outcome.text = text;
    return outcome;
  }
  static std::vector<BiosKey> Typed(std::string_view cp437text) {
    std::vector<BiosKey> typed;
    // Read as unsigned char, since CP437 letters such as the umlauts lie above 127 and would turn
    // negative in a signed char.
    for (unsigned char ch : cp437text) typed.push_back(screen::CharacterKey(ch));
    return typed;
  }
  // A text, the keys typed into a 20-cell field, and the text that must result.
  struct KeyCase {
    std::string text;
    std::vector<BiosKey> keys;
    std::string result;
  };
  // Taking the array by reference lets the compiler deduce N, so tables of differing lengths can
  // be passed without a count.
  template <std::size_t N>
  void ExpectEdits(const KeyCase (&cases)[N]) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(c.text + " -> " + c.result);
      EXPECT_EQ(Edit(c.text, 20, kInputAny, c.keys).text, c.result);
    }
  }
  // Takes a by value, so the caller's list is left alone and a braced list of keys can be passed
  // directly.
  static std::vector<BiosKey> Join(std::vector<BiosKey> a, const std::vector<BiosKey>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(LineEditorTest, InputModesAcceptAndConvertCharacters) {
  struct Case {
    int mode;
    bool wildcards;
    std::string_view typed;
    std::string_view text;
    int bells;
  };
  // A refused character rings the bell once and leaves the text alone: "1a2.3 " in digit mode
  // loses the letter, the dot and the blank, hence 3 bells. Path mode turns a blank into a
  // backslash and takes "*" and "?" only with wildcards allowed. File name mode refuses them even
  // then, so all 19 characters of its list ring. Yes/no mode knows J and N, not Y.
  const Case cases[] = {
      {kInputAny, true, "aB 1.ü~é"_cp, "aB 1.ü~é"_cp, 0},
      {kInputDigits, true, "1a2.3 "_cp, "123", 3},
      {kInputUpper, true, "abc äöü éß"_cp, "ABC ÄÖÜ éß"_cp, 0},
      {kInputPath, false, "a b*", "A\\B", 1},
      {kInputPath, true, "a b*", "A\\B*", 0},
      {kInputPath, false, "x?y", "XY", 1},
      {kInputFileName, true, "ab.c", "ABC", 1},
      {kInputFileName, true, "*?/\\|.,;:+=<>[]()@^", "", 19},
      {kInputFileName, true, "ä-1 x"_cp, "Ä-1 X"_cp, 0},
      {kInputYesNo, true, "jxnY", "JN", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " typing " + std::string(c.typed));
    options.allowWildcards = c.wildcards;
    // The bell counter runs on over the cases, so only the difference belongs to this one.
    const int bells = keys->bells();
    const Outcome outcome = Edit("", 30, c.mode, Typed(c.typed));
    EXPECT_EQ(outcome.text, c.text);
    EXPECT_EQ(keys->bells() - bells, c.bells);
  }
}

TEST_F(LineEditorTest, EndingKeysAndTheirResults) {
  struct Case {
    BiosKey key;
    bool navigation;
    int result;
  };
  // Enter, Esc, F2 to F5 and Alt keys end the edit without fieldNavigation; the cursor, page, Tab
  // and F10 rows need it set.
  const Case cases[] = {
      {screen::kBiosEnter, false, kEditEnter},
      {screen::kBiosEscape, false, kEditEscape},
      {screen::FunctionKey(2), false, kEditF2},
      {screen::FunctionKey(3), false, kEditF3},
      {screen::FunctionKey(4), false, kEditF4},
      {screen::FunctionKey(5), false, kEditF5},
      {screen::AltKey('X'), false, kEditAltKey},
      {screen::AltKey('P'), true, kEditAltKey},
      {screen::kBiosUp, true, kEditUp},
      {screen::kBiosDown, true, kEditDown},
      {screen::FunctionKey(10), true, kEditF10},
      {screen::kBiosPgUp, true, kEditPgUp},
      {screen::kBiosPgDn, true, kEditPgDn},
      {screen::kBiosTab, true, kEditTab},
  };
  for (const Case& c : cases) {
    options.fieldNavigation = c.navigation;
    const Outcome outcome = Edit("Wert", 10, kInputAny, {}, c.key);
    EXPECT_EQ(outcome.result, c.result) << c.key;
    EXPECT_EQ(outcome.text, "Wert");
  }
  // Without fieldNavigation the form keys do nothing.
  options.fieldNavigation = false;
  // Enter must be what ends this edit, so the six form keys before it may neither return nor alter
  // the text.
  const Outcome outcome = Edit("Wert", 10, kInputAny,
                               {screen::kBiosUp, screen::kBiosDown, screen::FunctionKey(10),
                                screen::kBiosPgUp, screen::kBiosPgDn, screen::kBiosTab});
  EXPECT_EQ(outcome.result, kEditEnter);
  EXPECT_EQ(outcome.text, "Wert");
}

TEST_F(LineEditorTest, EnterOnEmptyTextAndEscKeepsTypedText) {
  EXPECT_EQ(Edit("", 10, kInputAny, {}).result, kEditEnterEmpty);
  // The text at the moment of Enter decides: it began as "abc", but Ctrl-Y has emptied it.
  EXPECT_EQ(Edit("abc", 10, kInputAny, {screen::CtrlKey('Y')}).result, kEditEnterEmpty);
  // Esc reports its own code but does not bring back the text from before the edit.
  const Outcome escaped = Edit("ab", 10, kInputAny, Typed("cd"), screen::kBiosEscape);
  EXPECT_EQ(escaped.result, kEditEscape);
  EXPECT_EQ(escaped.text, "abcd");
}

TEST_F(LineEditorTest, FullFieldInInsertModeOverwritesAndNeverGrows) {
  // The cursor starts on the last character of a full field.
  EXPECT_EQ(Edit("ABCDE", 5, kInputAny, Typed("x")).text, "ABCDx");
  EXPECT_EQ(Edit("ABCDE", 5, kInputAny, Join({screen::kBiosHome}, Typed("yz"))).text, "yzCDE");
  // "1" and "2" are inserted until the five cells are full; the cursor then stays on the last
  // cell, so "3", "4" and "5" each replace the one before, giving "ABC15".
  EXPECT_EQ(Edit("ABC", 5, kInputAny, Typed("12345")).text, "ABC15");
  EXPECT_EQ(Edit("ABCDEFG", 5, kInputAny, {}).text, "ABCDE");  // a longer text is cut
}

TEST_F(LineEditorTest, InsertAndOverwrite) {
  EXPECT_EQ(Edit("abc", 10, kInputAny, Join({screen::kBiosHome}, Typed("X"))).text, "Xabc");
  // After Ins the first three letters replace "abc" and the fourth is appended, since there is
  // nothing left to overwrite.
  EXPECT_EQ(Edit("abc", 10, kInputAny, Join({screen::kBiosHome, screen::kBiosIns}, Typed("XYZW"))).text,
            "XYZW");
  // Overwrite shows a block cursor; the cursor comes back as it was.
  screen::Video().cursorStart = 0x20;
  keys->Push(screen::kBiosIns);
  keys->Push('q');
  keys->Push(screen::kBiosEnter);
  std::string text = "abc";
  int result = -1;
  EditLine(10, 5, 10, 0x4F, text, result, kInputAny);
  EXPECT_EQ(keys->shown.back().cursorStart, 0);
  EXPECT_EQ(keys->shown.front().cursorStart, 6);
  EXPECT_EQ(screen::Video().cursorStart, 0x20);
  EXPECT_EQ(text, "abcq");
}

TEST_F(LineEditorTest, CursorKeysAndDeleting) {
  const BiosKey home = screen::kBiosHome, end = screen::kBiosEnd, left = screen::kBiosLeft,
                right = screen::kBiosRight, del = screen::kBiosDel, bs = screen::kBiosBackspace,
                wordLeft = screen::kBiosCtrlLeft, wordRight = screen::kBiosCtrlRight;
  // The cursor starts behind the text. In "foo bar baz" one word step left lands on the "b" of
  // "baz", so Backspace takes the blank before it. Steps past either end stop there: the surplus
  // word steps in "foo bar" stay on the "f", which Del then removes.
  const KeyCase cases[] = {
      {"abcd", {bs}, "abc"},
      {"abcd", {home, bs}, "abcd"},
      {"abcd", {home, del}, "bcd"},
      {"abcd", {del}, "abcd"},  // nothing under the cursor behind the text
      {"abcd", {left, left, del}, "abd"},
      {"abcd", {home, right, right, end, bs}, "abc"},
      {"abcd", {right, right, bs}, "abc"},  // Right stops behind the text
      {"foo bar baz", {wordLeft, bs}, "foo barbaz"},
      {"foo bar baz", {wordLeft, wordLeft, del}, "foo ar baz"},
      {"foo bar baz", {home, wordRight, del}, "foo ar baz"},
      {"foo  bar", {home, wordRight, wordRight, del}, "foo  bar"},  // stops behind the text
      {"foo bar", {wordLeft, wordLeft, wordLeft, wordLeft, del}, "oo bar"},
  };
  ExpectEdits(cases);
}

TEST_F(LineEditorTest, ControlKeysQTAndY) {
  const BiosKey home = screen::kBiosHome, right = screen::kBiosRight;
  const BiosKey ctrlQ = screen::CtrlKey('Q'), ctrlT = screen::CtrlKey('T'),
                ctrlY = screen::CtrlKey('Y');
  // Ctrl-Q followed by Y deletes from the cursor to the end: two steps right of Home stand on "c",
  // so "ab" remains. Ctrl-T deletes the rest of the word together with the blank after it, so from
  // the second letter of "foo bar baz" it takes "oo ".
  const KeyCase cases[] = {
      {"abcdef", {home, right, right, ctrlQ, 'y'}, "ab"},
      {"abcdef", {home, right, right, ctrlQ, 'Y'}, "ab"},
      {"abcdef", {home, ctrlQ, 'x'}, "abcdef"},  // any other key keeps the text
      {"abcdef", {home, ctrlQ, screen::kBiosDel}, "abcdef"},
      {"foo bar baz", {home, ctrlT}, "bar baz"},
      {"foo bar baz", {home, right, ctrlT}, "fbar baz"},
      {"a  b", {home, right, ctrlT}, "a b"},  // on a blank just that character
      {"foo", {home, ctrlT}, ""},
      {"foo", {ctrlT}, "foo"},  // behind the text nothing to delete
      {"abc", {ctrlY}, ""},
      {"abc", {BiosKey{127}, 'x'}, "x"},  // DEL empties too; the cursor goes to 1
  };
  ExpectEdits(cases);
}

TEST_F(LineEditorTest, CtrlQShowsItsPromptAtColumn77AndRemovesIt) {
  keys->Push(screen::kBiosHome);
  keys->Push(screen::CtrlKey('Q'));
  // The queue runs dry at the wait for the second key: the prompt is on screen.
  std::string text = "abc";
  int result = -1;
  // The exception leaves EditLine in the middle of the prompt, which is what allows the test to
  // look at it. The text has not been changed, so the next call can go on with it.
  EXPECT_THROW(EditLine(10, 5, 10, 0x4F, text, result, kInputAny), screen::NoMoreKeys);
  EXPECT_EQ(RowOf(Shown(), 25, 77, 78), "^Q");
  keys->Push(screen::CtrlKey('Q'));
  // Any key but Y cancels the deletion, and the prompt has to vanish in that case too.
  keys->Push('n');
  keys->Push(screen::kBiosEnter);
  EditLine(10, 5, 10, 0x4F, text, result, kInputAny);
  EXPECT_EQ(Row(25, 77, 78), "  ");
}

TEST_F(LineEditorTest, YesNoModeOnlyBackspaceEdits) {
  // Home comes first so that Del would have a character to remove if either key worked here.
  const std::vector<BiosKey> blocked = {screen::kBiosHome, screen::kBiosDel, screen::CtrlKey('Y'),
                                        screen::CtrlKey('T'), screen::CtrlKey('Q'), BiosKey{127}};
  EXPECT_EQ(Edit("JN", 5, kInputYesNo, blocked).text, "JN");
  EXPECT_EQ(Edit("JN", 5, kInputYesNo, {screen::kBiosBackspace}).text, "J");
}

TEST_F(LineEditorTest, PreselectedTextIsReplacedByAFirstLetterButKeptByACursorKey) {
  options.preselectField = true;
  // Letters, "ß" included, and "*" replace the preselected text, while "-" is appended to it.
  EXPECT_EQ(Edit("ALT", 10, kInputAny, Typed("x")).text, "x");
  EXPECT_FALSE(options.preselectField);

  options.preselectField = true;
  EXPECT_EQ(Edit("ALT", 10, kInputAny, Join({screen::kBiosRight}, Typed("x"))).text, "ALTx");
  options.preselectField = true;
  EXPECT_EQ(Edit("ALT", 10, kInputAny, Typed("*")).text, "*");
  options.preselectField = true;
  EXPECT_EQ(Edit("ALT", 10, kInputAny, Typed("-")).text, "ALT-");
  options.preselectField = true;
  EXPECT_EQ(Edit("ALT", 10, kInputAny, Typed("ß"_cp)).text, "ß"_cp);
}

TEST_F(LineEditorTest, FieldDisplayPreselectHighlightAndCursor) {
  options.preselectField = true;
  keys->Push('x');
  keys->Push(screen::kBiosEnter);
  std::string text = "ALT";
  int result = -1;
  // A position far from the field, so that the check at the end proves the cursor was put back.
  screen::Video().cursorColumn = 2;
  screen::Video().cursorRow = 20;
  EditLine(10, 5, 6, 0x4F, text, result, kInputAny, options);

  const screen::VideoMemory& first = keys->shown.front();
  EXPECT_EQ(RowOf(first, 5, 10, 15), "ALT   ");
  // 4Fh XOR 08h is 47h, and only the three cells of the text carry it; the blank at column 13
  // keeps the plain colour.
  EXPECT_EQ(first.Attr(10, 5), 0x47);  // preselected: attr XOR 08h
  EXPECT_EQ(first.Attr(13, 5), 0x4F);
  EXPECT_EQ(first.cursorColumn, 13);
  EXPECT_EQ(first.cursorRow, 5);
  const screen::VideoMemory& last = keys->shown.back();
  EXPECT_EQ(RowOf(last, 5, 10, 15), "x     ");
  EXPECT_EQ(last.Attr(10, 5), 0x4F);
  EXPECT_EQ(last.cursorColumn, 11);
  EXPECT_EQ(screen::Video().cursorColumn, 2);
  EXPECT_EQ(screen::Video().cursorRow, 20);
  // The field is 6 wide from column 10, so column 15 is its last cell.
  EXPECT_EQ(AttrAt(16, 5), 0x07);  // nothing written past the field
}

TEST_F(LineEditorTest, LeadingSpaceOnlyWhenAllowed) {
  // Only the blank in front is dropped; the one between the letters stays.
  EXPECT_EQ(Edit("", 10, kInputAny, Typed(" a b")).text, "a b");
  options.allowLeadingSpace = true;
  EXPECT_EQ(Edit("", 10, kInputAny, Typed(" a b")).text, " a b");
}

TEST_F(LineEditorTest, F1CallsHelpAndEditingGoesOn) {
  // Static, so that the lambda below can write to it without a capture.
  static int context = -1;
  Toolkit().helpProcedure = [](uint8_t c) { context = c; };
  Toolkit().helpContext = 36;
  EXPECT_EQ(Edit("ab", 10, kInputAny, Join({screen::kBiosF1}, Typed("c"))).text, "abc");
  EXPECT_EQ(context, 36);
}

}  // namespace
