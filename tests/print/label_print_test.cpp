// Labels on paper, seen through the page renderer: every form at both spacings and
// in every pitch, the codes that set the printer up, the effects, and copies.
#include "print/label_print.h"

#include <gtest/gtest.h>

#include "print/label_screen.h"
#include "tests/print/print_fixture.h"

namespace karto::testing {
namespace {

// The form table as the label forms are sold: lines at 8 / 6 LPI, top and bottom
// lines at 8 / 6 LPI, characters per line and left margin in Pica / Elite / condensed.
struct Form {
  int lines[2], top[2], bottom[2], chars[3], margin[3];
};
const Form kForms[8] = {
    {{12, 10}, {0, 0}, {4, 2}, {25, 30, 52}, {3, 3, 3}},  {{12, 10}, {6, 4}, {5, 3}, {25, 29, 49}, {3, 4, 7}},
    {{2, 2}, {0, 0}, {2, 1}, {25, 30, 50}, {1, 1, 1}},    {{6, 4}, {0, 0}, {2, 2}, {32, 38, 60}, {1, 1, 1}},
    {{9, 7}, {0, 0}, {3, 2}, {32, 38, 60}, {1, 1, 1}},    {{12, 10}, {0, 0}, {4, 2}, {32, 38, 60}, {0, 0, 0}},
    {{9, 7}, {0, 0}, {3, 2}, {36, 42, 69}, {0, 0, 0}},    {{12, 10}, {0, 0}, {4, 2}, {38, 48, 69}, {0, 0, 0}},
};
// Renderer units: a line of 1/8 or 1/6 inch in 1/216 inch; a character and a margin
// column of Pica, Elite, and condensed Elite in 1/120 inch.
constexpr int kLineHeight[2] = {27, 36};
constexpr int kCharWidth[3] = {12, 10, 6};
constexpr int kMarginColumn[3] = {12, 10, 10};

LabelRecord LabelWithLines(uint8_t lineSpacing, uint8_t pitch, int width) {
  LabelRecord label;
  NewLabelRecord(label);
  label.lineSpacing = lineSpacing;
  label.pitch = pitch;
  for (int k = 0; k < 12; ++k) {
    std::string text(static_cast<std::size_t>(width), static_cast<char>('A' + k));
    label.labelLines[k] = PadRight(text, 69);
  }
  return label;
}

class LabelPrint : public PrintTest {};

TEST_F(LabelPrint, EveryFormSpacingAndPitchAdvancesAndFitsAsTheFormTableGives) {
  for (int format = 1; format <= 8; ++format) {
    const Form& form = kForms[format - 1];
    for (int spacing = 0; spacing < 2; ++spacing) {
      for (int pitch = 0; pitch < 3; ++pitch) {
        const std::string what = "form " + std::to_string(format) + (spacing ? " 6" : " 8") + " LPI pitch " +
                                 std::to_string(pitch + 1);
        Settings().configRecord.labelFormat = static_cast<uint8_t>(format);
        WriteHostBytes("printer.prn", {});
        const LabelRecord label =
            LabelWithLines(static_cast<uint8_t>(spacing + 1), static_cast<uint8_t>(pitch + 1), form.chars[pitch]);
        ASSERT_TRUE(PrintLabel(2, label)) << what << screen_->History();
        const render::PageModel model = Render(Printed());
        ASSERT_EQ(model.pages.size(), 1u) << what;
        const auto& lines = model.pages[0].lines;
        const int printed = form.lines[spacing];
        ASSERT_EQ(static_cast<int>(lines.size()), 2 * printed) << what << "\n" << render::PageModelText(model);
        const int height = kLineHeight[spacing];
        const int perCopy = form.top[spacing] + printed + std::max(1, form.bottom[spacing]);
        for (int copy = 0; copy < 2; ++copy) {
          for (int k = 0; k < printed; ++k) {
            const render::PrintedLine& line = lines[static_cast<std::size_t>(copy * printed + k)];
            EXPECT_EQ(line.y, model.format.topMargin + (copy * perCopy + form.top[spacing] + k) * height) << what;
            EXPECT_EQ(LineText(line), std::string(static_cast<std::size_t>(form.chars[pitch]), char('A' + k))) << what;
            // The line starts at the form's margin and its last character ends at
            // the form's right edge.
            EXPECT_EQ(line.chars.front().x, form.margin[pitch] * kMarginColumn[pitch]) << what;
            EXPECT_EQ(line.chars.back().x + line.chars.back().width,
                      form.margin[pitch] * kMarginColumn[pitch] + form.chars[pitch] * kCharWidth[pitch])
                << what;
            for (const render::PrintedChar& c : line.chars)
              EXPECT_EQ((c.effects & render::kCondensed) != 0, pitch == 2) << what;
          }
        }
        EXPECT_TRUE(model.notes.empty()) << what << ": " << model.notes.front();
      }
    }
  }
}

// Form 2 (70 x 70 mm) has no spacing that fits it exactly: a copy takes 23 lines at
// 8 LPI (2.875 inch, 73.0 mm) but 17 lines at 6 LPI (2.833 inch, 72.0 mm), so the
// two spacings drift apart by 1/24 inch per label. The table is kept as it is.
TEST_F(LabelPrint, FormTwoAdvancesTwentyThreeEighthsOrSeventeenSixthsOfAnInch) {
  Settings().configRecord.labelFormat = 2;
  for (const auto& [spacing, advance] : {std::pair{1, 23 * 27}, std::pair{2, 17 * 36}}) {
    WriteHostBytes("printer.prn", {});
    ASSERT_TRUE(PrintLabel(2, LabelWithLines(static_cast<uint8_t>(spacing), 1, 1)));
    const render::PageModel model = Render(Printed());
    const auto& lines = model.pages[0].lines;
    const std::size_t perCopy = spacing == 1 ? 12 : 10;
    ASSERT_EQ(lines.size(), 2 * perCopy);
    EXPECT_EQ(lines[perCopy].y - lines[0].y, advance) << "in 1/216 inch";
  }
  EXPECT_EQ(23 * 27, 621);  // 23/8 inch
  EXPECT_EQ(17 * 36, 612);  // 17/6 inch
}

TEST_F(LabelPrint, SetUpCodesComeFirstAndOnlyEffectBytesSwitchEffects) {
  Settings().configRecord.labelFormat = 1;
  Settings().configRecord.printQuality = 2;
  LabelRecord label;
  NewLabelRecord(label);
  label.lineSpacing = 1;
  label.pitch = 2;
  // Bold (2) on "cd"; a stored ESC, NUL and other control bytes print as blanks;
  // trailing blanks and a closing effect byte behind them.
  label.labelLines[0] = PadRight("ab\x02" "cd\x02" "ef", 69);
  label.labelLines[1] = PadRight(std::string("x\x1B" "E\0\x0B" "y", 6), 69);
  label.labelLines[2] = PadRight("  \x05under", 69);
  ASSERT_TRUE(PrintLabel(1, label));
  const std::string stream = Printed();
  const std::string setUp = std::string("\x1Bx\x01\x1B\x30\x1BM\x1Bl\x03", 9);
  EXPECT_EQ(stream.substr(0, setUp.size()), setUp);
  EXPECT_EQ(stream.find("x\x1B" "E"), std::string::npos) << "a stored ESC reached the printer";
  const render::PageModel model = Render(stream);
  const auto& lines = model.pages[0].lines;
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(LineText(lines[0]), "abcdef");
  for (std::size_t i = 0; i < lines[0].chars.size(); ++i)
    EXPECT_EQ((lines[0].chars[i].effects & render::kBold) != 0, i == 2 || i == 3) << i;
  EXPECT_EQ(LineText(lines[1]), "x E  y");
  EXPECT_EQ(render::EffectLetters(lines[1].chars[2].effects), "Q") << "no bold from the stored ESC E";
  EXPECT_EQ(LineText(lines[2]), "  under");
  EXPECT_NE(lines[2].chars.back().effects & render::kUnderline, 0);
  EXPECT_TRUE(model.notes.empty()) << model.notes.front();
  // The screen shows the effect bytes where they take effect: glyph F on grey.
  DrawLabelLine(6, 7, label.labelLines[0]);
  EXPECT_EQ(Row(7).substr(5, 7), "abFcdFe") << "columns 6..12";
  EXPECT_EQ(screen::Video().Attr(8, 7), 0x70);
  DrawLabelLine(6, 8, label.labelLines[1]);
  EXPECT_EQ(Row(8).substr(5, 6), "x E  y");
}

TEST_F(LabelPrint, CopiesAndWhatALabelLeavesBehind) {
  Settings().configRecord.labelFormat = 3;
  LabelRecord label = LabelWithLines(1, 3, 5);
  for (const int copies : {1, 3}) {
    WriteHostBytes("printer.prn", {});
    ASSERT_TRUE(PrintLabel(copies, label));
    EXPECT_EQ(Render(Printed()).pages[0].lines.size(), static_cast<std::size_t>(2 * copies)) << copies;
  }
  // Condensed print and any effect a line left on end with the label.
  label.labelLines[0] = PadRight("AA\x02" "BB", 69);
  WriteHostBytes("printer.prn", {});
  ASSERT_TRUE(PrintLabel(1, label));
  const render::PageModel model = Render(Printed() + "after");
  const render::PrintedLine& after = model.pages[0].lines.back();
  EXPECT_EQ(LineText(after).substr(0, 5), "after");
  EXPECT_EQ(after.chars.front().effects & (render::kCondensed | render::kBold), 0);
}

TEST_F(LabelPrint, CopiesDialogGivesZeroOnEscAndTheNumberTyped) {
  const struct {
    std::vector<screen::BiosKey> keys;
    int copies;
  } cases[] = {{{screen::kBiosEnter}, 1}, {{screen::kBiosEscape}, 0}, {{screen::MakeKey(0, 8), Letter('1'), Letter('2'), screen::kBiosEnter}, 12},
               {{screen::MakeKey(0, 8), screen::kBiosEnter}, 1}};
  for (const auto& c : cases) {
    for (const auto key : c.keys) screen_->Key(key);
    EXPECT_EQ(AskCopies(), c.copies);
  }
}

TEST_F(LabelPrint, FailingSpoolerIsReportedAndNotReadyPrintsNothing) {
  dos::SetPrinterTarget("|cat > /dev/null; exit 1");
  screen_->Key(screen::kBiosEnter);
  EXPECT_FALSE(PrintLabel(1, LabelWithLines(1, 1, 3)));
  EXPECT_TRUE(screen_->Showed(ErrorText(dos::kWriteFault))) << screen_->History();
  dos::SetPrinterTarget(std::nullopt);
  screen_->Key(screen::kBiosEnter);
  EXPECT_FALSE(PrintLabel(1, LabelWithLines(1, 1, 3)));
  EXPECT_TRUE(screen_->Showed("Drucker nicht bereit!")) << screen_->History();
}

}  // namespace
}  // namespace karto::testing
