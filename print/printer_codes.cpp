/*
 * Holds the default printer codes and converts code sets between three forms: strings in memory,
 * the fixed-size file record, and decimal text for the dialog. Nothing here touches a file or the
 * printer; callers pass bytes or text in and get a result or nullopt back. A code's position in
 * the array is its number less one in all of these forms.
 */
#include "print/printer_codes.h"

#include "platform/cp437.h"
#include "ui/text.h"

namespace karto {

using namespace cp437_literals;

namespace {

constexpr std::string_view kSignature = "PRNPARAM10";
// The codes follow the length byte and the 10 signature characters. With 24 slots of 4 bytes the
// record ends at 11 + 96 = 107, which must stay equal to kPrinterCodeFileSize.
constexpr std::size_t kCodesAt = 11;
constexpr std::size_t kCodeSlot = 1 + kPrinterCodeMax;

struct CodeEntry {
  std::string_view caption;
  std::string_view bytes;
};

// Built with explicit lengths: several defaults hold a zero byte.
const std::array<CodeEntry, kPrinterCodeCount>& CodeTable() {
  using namespace std::string_view_literals;
  // The order is the numbering: entry 0 is code 1. Moving a row would change what the code numbers
  // used elsewhere send.
  static const std::array<CodeEntry, kPrinterCodeCount> table = {{
      {"8 Zeilen/Zoll  :", "\x1B\x30"sv},
      {"6 Zeilen/Zoll  :", "\x1B\x32"sv},
      {"LQ             :", "\x1Bx\x01"sv},
      {"Draft          :", "\x1Bx\x00"sv},
      {"PICA  (10 CPI) :", "\x1BP"sv},
      {"ELITE (12 CPI) :", "\x1BM"sv},
      {"Schmal EIN     :", "\x1B\x0F"sv},
      {"Schmal AUS     :", "\x12"sv},
      {"Doppelthoch EIN:", "\x1Bw\x01"sv},
      {"Doppelthoch AUS:", "\x1Bw\x00"sv},
      {"Breitdruck EIN :", "\x1BW\x01"sv},
      {"Breitdruck AUS :", "\x1BW\x00"sv},
      {"Fettdruck EIN  :", "\x1B" "E"sv},
      {"Fettdruck AUS  :", "\x1B" "F"sv},
      {"Doppeldruck EIN:", "\x1BG"sv},
      {"Doppeldruck AUS:", "\x1BH"sv},
      {"Hochstellen EIN:", "\x1BS\x00"sv},
      {"Tiefstellen EIN:", "\x1BS\x01"sv},
      {"Hoch-/Tief AUS :", "\x1BT"sv},
      {"Unterstr. EIN  :", "\x1B-\x01"sv},
      {"Unterstr. AUS  :", "\x1B-\x00"sv},
      {"Kursiv EIN     :", "\x1B\x34"sv},
      {"Kursiv AUS     :", "\x1B\x35"sv},
      {"Linker Rand    :", "\x1Bl"sv},
  }};
  return table;
}


}  // namespace

const PrinterCodes& DefaultPrinterCodes() {
  static const PrinterCodes defaults = [] {
    PrinterCodes codes;
    for (int i = 0; i < kPrinterCodeCount; ++i) codes[i] = std::string(CodeTable()[i].bytes);
    return codes;
  }();
  return defaults;
}

std::string_view PrinterCodeCaption(int n) {
  return n >= 1 && n <= kPrinterCodeCount ? CodeTable()[n - 1].caption : std::string_view();
}

// Bytes after the first 107 are not looked at. One bad slot rejects the whole set, so a caller
// never gets a partly read one.
std::optional<PrinterCodes> DecodePrinterCodeFile(std::string_view bytes) {
  if (bytes.size() < kPrinterCodeFileSize) return std::nullopt;
  if (static_cast<uint8_t>(bytes[0]) != kSignature.size() || bytes.substr(1, kSignature.size()) != kSignature)
    return std::nullopt;
  PrinterCodes codes;
  for (int i = 0; i < kPrinterCodeCount; ++i) {
    const std::string_view slot = bytes.substr(kCodesAt + i * kCodeSlot, kCodeSlot);
    // Unsigned, because a length byte such as 255 could read as -1 in a plain char and slip past
    // the limit test.
    const auto length = static_cast<uint8_t>(slot[0]);
    // A longer length would read into the next code: the file is damaged.
    if (length > kPrinterCodeMax) return std::nullopt;
    codes[i] = std::string(slot.substr(1, length));
  }
  return codes;
}

// The buffer starts as zeros, so unused slot bytes are 0: a code 1 of 27 48 gives 2, 27, 48, 0 at
// offsets 11 to 14.
std::string EncodePrinterCodeFile(const PrinterCodes& codes) {
  std::string bytes(kPrinterCodeFileSize, '\0');
  bytes[0] = static_cast<char>(kSignature.size());
  bytes.replace(1, kSignature.size(), kSignature);
  for (int i = 0; i < kPrinterCodeCount; ++i) {
    const std::string code = codes[i].substr(0, kPrinterCodeMax);
    const std::size_t at = kCodesAt + i * kCodeSlot;
    bytes[at] = static_cast<char>(code.size());
    bytes.replace(at + 1, code.size(), code);
  }
  return bytes;
}

// Three values of three digits and two blanks make 11 characters, so the padding gives every code
// the same width and overwrites a longer one on screen.
std::string FormatCode(std::string_view code) {
  std::string text;
  for (std::size_t i = 0; i < code.size() && i < kPrinterCodeMax; ++i) {
    if (i > 0) text += ' ';
    text += std::to_string(static_cast<uint8_t>(code[i]));
  }
  return PadRight(text, 11);
}

// For example, "27 120 1" gives three bytes, while "27  65" has an empty second word and gives
// two. Empty text is valid and gives an empty code.
std::optional<std::string> ParseCodeText(std::string_view typed) {
  const std::string trimmed = Trim(typed);
  const std::string_view text = trimmed;
  if (text.find_first_not_of("0123456789 ") != std::string_view::npos) return std::nullopt;
  std::string code;
  int words = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = text.find(' ', start);
    const std::string_view word = text.substr(start, blank == std::string_view::npos ? blank : blank - start);
    if (++words > 5) return std::nullopt;
    // Words 4 and 5 are not even range-checked: "1 2 3 999" gives 1 2 3.
    if (words <= 3 && !word.empty()) {
      int value = 0;
      for (const char digit : word) {
        value = value * 10 + (digit - '0');
        // Tested after each digit, so a long run of digits is refused before value can overflow.
        if (value > 255) return std::nullopt;
      }
      code += static_cast<char>(value);
    }
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return code;
}

}  // namespace karto
