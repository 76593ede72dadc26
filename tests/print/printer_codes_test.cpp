// The printer codes: DRUCK.SEQ read and written, code texts parsed and shown, the
// effects built from the codes in use, and the dialog "Druckbefehle".
#include "print/printer_codes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "print/printer_codes_dialog.h"
#include "tests/print/print_fixture.h"

namespace karto::testing {
namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (const int b : bytes) s += static_cast<char>(b);
  return s;
}

TEST(PrinterCodeFile, DamagedOrForeignFilesAreRejected) {
  const std::string good = EncodePrinterCodeFile(DefaultPrinterCodes());
  ASSERT_EQ(good.size(), kPrinterCodeFileSize);
  ASSERT_EQ(DecodePrinterCodeFile(good), DefaultPrinterCodes());
  const auto Changed = [&](std::size_t at, char value) {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const struct {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"wrong signature", Changed(1, 'X')},
      {"signature length", Changed(0, 9)},
      {"a length of 200 for a 3-byte field", Changed(11 + 4 * 5, static_cast<char>(200))},
      {"a length of 4", Changed(11 + 4 * 23, 4)},
      {"cut short", good.substr(0, 106)},
      {"empty", ""},
  };
  for (const auto& b : bad) EXPECT_FALSE(DecodePrinterCodeFile(b.bytes)) << b.what;
}

TEST(PrinterCodeFile, LayoutKeepsZeroBytesAndShortCodes) {
  PrinterCodes codes = DefaultPrinterCodes();
  codes[0] = "";
  const std::string bytes = EncodePrinterCodeFile(codes);
  EXPECT_EQ(bytes.substr(0, 11), "\x0APRNPARAM10");
  EXPECT_EQ(bytes.substr(11, 4), Bytes({0, 0, 0, 0}));
  EXPECT_EQ(bytes.substr(11 + 4 * 3, 4), Bytes({3, 27, 120, 0}));  // Draft: 27 120 0
  EXPECT_EQ(bytes.substr(11 + 4 * 7, 2), Bytes({1, 18}));            // Schmal AUS
  EXPECT_EQ(DecodePrinterCodeFile(bytes), codes);
}

TEST(PrinterCodeText, ParseAndFormat) {
  const struct {
    const char* text;
    std::optional<std::string> code;
  } cases[] = {
      {"27  48", Bytes({27, 48})},
      {"27 120 1", Bytes({27, 120, 1})},
      {"  27 120 0  ", Bytes({27, 120, 0})},
      {"0007", Bytes({7})},
      {"1 2 3 4 5", Bytes({1, 2, 3})},  // words 4 and 5 are ignored
      {"1  2  3", Bytes({1, 2})},       // an empty word counts among the first three
      {"1 2 3 4 5 6", std::nullopt},
      {"256", std::nullopt},
      {"27 4x", std::nullopt},
      {"-1", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCodeText(c.text), c.code) << c.text;
  EXPECT_EQ(FormatCode(Bytes({27, 120, 0})), "27 120 0   ");
  EXPECT_EQ(FormatCode(Bytes({18})), "18         ");
  EXPECT_EQ(FormatCode(""), std::string(11, ' '));
}

class PrinterCodesTest : public PrintTest {
 protected:
  void WriteCodeFile(const std::string& bytes) {
    std::ofstream(Host("DRUCK.SEQ"), std::ios::binary) << bytes;
  }
};

TEST_F(PrinterCodesTest, DamagedFileGivesTheDefaults) {
  PrinterCodes codes = DefaultPrinterCodes();
  codes[kCodePica - 1] = "P";
  std::string bytes = EncodePrinterCodeFile(codes);
  WriteCodeFile(bytes);
  LoadPrinterCodesFrom(Host("DRUCK.SEQ"));
  EXPECT_EQ(ActivePrinterCodes()[kCodePica - 1], "P");
  bytes[11 + 4 * 4] = static_cast<char>(200);
  WriteCodeFile(bytes);
  LoadPrinterCodesFrom(Host("DRUCK.SEQ"));
  EXPECT_EQ(ActivePrinterCodes(), DefaultPrinterCodes());
}

TEST_F(PrinterCodesTest, EffectsFollowEveryChangeOfTheCodes) {
  PrinterCodes codes = DefaultPrinterCodes();
  codes[13 - 1] = "B+";  // Fettdruck EIN
  SetActivePrinterCodes(codes);
  EXPECT_EQ(PrintEffects()[1].on, "B+");
  ASSERT_EQ(ToggleEffect(2), dos::kOk);
  EXPECT_TRUE(PrintEffects()[1].active);
  // Hoch and Tief on, then Tief off: its off-code ends both at the printer, but
  // only Tief is marked off.
  ASSERT_EQ(ToggleEffect(7), dos::kOk);
  ASSERT_EQ(ToggleEffect(8), dos::kOk);
  ASSERT_EQ(ToggleEffect(8), dos::kOk);
  EXPECT_TRUE(PrintEffects()[6].active);
  EXPECT_FALSE(PrintEffects()[7].active);
  ASSERT_EQ(AllEffectsOff(), dos::kOk);
  for (const PrintEffect& effect : PrintEffects()) EXPECT_FALSE(effect.active);
  ASSERT_EQ(dos::EndPrintJob(), dos::kOk);
  EXPECT_EQ(Printed(), "B+" + Bytes({27, 83, 0, 27, 83, 1, 27, 84}) +
                           Bytes({18, 27, 70, 27, 72, 27, 53, 27, 45, 0, 27, 87, 0, 27, 84, 27, 84}));
}

TEST_F(PrinterCodesTest, DialogSavesAllCodesAndTheChangeIsInUseAtOnce) {
  // Code 5 (Pica) edited to "27  33", saved with F2, the new file written.
  screen_->Keys({screen::kBiosDown, screen::kBiosDown, screen::kBiosDown, screen::kBiosDown, screen::kBiosEnter});
  screen_->Keys({screen::FunctionKey(2), screen::FunctionKey(2)});  // F2 on the empty text: a tone, nothing else
  screen_->Type("27  33");
  screen_->Keys({screen::FunctionKey(2), screen::FunctionKey(2)});
  const std::string saved = PrinterCodeFileForSaving();
  EditPrinterCodes();
  PrinterCodes expected = DefaultPrinterCodes();
  expected[kCodePica - 1] = Bytes({27, 33});
  EXPECT_EQ(ActivePrinterCodes(), expected);
  std::ifstream in(saved, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(DecodePrinterCodeFile(bytes), expected) << saved;
  EXPECT_EQ(screen_->KeysLeft(), 0u);
}

// The codes were loaded from the program's directory; a DRUCK.SEQ that turns up in
// the current directory afterwards must not replace what was just saved.
TEST_F(PrinterCodesTest, SaveReloadsTheFileItWrote) {
  std::filesystem::create_directory(Host("prog"));
  ::setenv("KARTO_HOME", Host("prog").c_str(), 1);
  std::ofstream(Host("prog/DRUCK.SEQ"), std::ios::binary) << EncodePrinterCodeFile(DefaultPrinterCodes());
  LoadPrinterCodes();
  PrinterCodes foreign = DefaultPrinterCodes();
  foreign[0] = "F";
  WriteCodeFile(EncodePrinterCodeFile(foreign));
  screen_->Keys({screen::kBiosEnter, Letter(kKeyCtrlY)});  // the field starts with "27 48": cleared
  screen_->Type("1 2 3");
  screen_->Keys({screen::FunctionKey(2), screen::FunctionKey(2), screen::kBiosEnter});  // the overwrite question: "Ja" is preselected
  EditPrinterCodes();
  EXPECT_TRUE(screen_->Showed("DRUCK.SEQ überschreiben?"_cp, 5)) << screen_->History();
  EXPECT_EQ(ActivePrinterCodes()[0], Bytes({1, 2, 3}));
  std::ifstream in(Host("prog/DRUCK.SEQ"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(DecodePrinterCodeFile(bytes));
  EXPECT_EQ((*DecodePrinterCodeFile(bytes))[0], Bytes({1, 2, 3}));
}

TEST_F(PrinterCodesTest, InvalidTextIsRefusedAndNothingToSaveIsSaid) {
  WriteCodeFile("not a code file");
  LoadPrinterCodesFrom(Host("DRUCK.SEQ"));
  screen_->Key(screen::kBiosEnter);
  screen_->Type("27 300");
  screen_->Keys({screen::FunctionKey(2), screen::kBiosEnter, screen::kBiosEscape});  // "Ungültige Eingabe!", then leave the field
  screen_->Keys({screen::FunctionKey(2), screen::kBiosEnter});        // every working code empty: nothing to save
  screen_->Key(screen::kBiosEscape);
  EditPrinterCodes();
  EXPECT_TRUE(screen_->Showed("Ungültige Eingabe!"_cp)) << screen_->History();
  EXPECT_TRUE(screen_->Showed("Es gibt nichts zu speichern!")) << screen_->History();
  EXPECT_EQ(ActivePrinterCodes(), DefaultPrinterCodes());
  EXPECT_EQ(HostText("DRUCK.SEQ"), "not a code file");
}

}  // namespace
}  // namespace karto::testing
