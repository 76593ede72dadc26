// The printer's 24 control codes and their file DRUCK.SEQ, as plain data.
//
// DRUCK.SEQ is one 107-byte record: offset 0, the signature "PRNPARAM10" as a
// string[10] (length byte 10, then the text); offset 11, the 24 codes in table
// order, 4 bytes each (a length byte 0..3, then 3 bytes). The file is outside input:
// a wrong size or signature, or a length byte over 3, makes the whole file invalid,
// and the caller then keeps the built-in defaults.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karto {

inline constexpr int kPrinterCodeCount = 24;
inline constexpr std::size_t kPrinterCodeMax = 3;
inline constexpr std::size_t kPrinterCodeFileSize = 107;

// Code numbers (1..24) by meaning, for the callers that send them.
enum PrinterCodeNumber : int {
  kCode8Lpi = 1,
  kCode6Lpi = 2,
  kCodeLetterQuality = 3,
  kCodeDraft = 4,
  kCodePica = 5,
  kCodeElite = 6,
  kCodeCondensedOn = 7,
  kCodeCondensedOff = 8,
  kCodeLeftMargin = 24,
};

// Each code is at most 3 bytes; index 0 is code 1.
using PrinterCodes = std::array<std::string, kPrinterCodeCount>;

// The Epson ESC/P defaults.
const PrinterCodes& DefaultPrinterCodes();
// The 16-character caption of code n (1..24) in the dialog.
std::string_view PrinterCodeCaption(int n);

// The codes of a DRUCK.SEQ image, or nullopt when it is not a valid one.
std::optional<PrinterCodes> DecodePrinterCodeFile(std::string_view bytes);
// The 107-byte record for codes (each cut to 3 bytes).
std::string EncodePrinterCodeFile(const PrinterCodes& codes);

// The decimal values of the code's bytes joined by single blanks, padded to 11.
std::string FormatCode(std::string_view code);
// A code typed in the dialog: digits and blanks only, at most five words (every
// blank starts one), words 1..3 when not empty a number 0..255; the code is those
// numbers in order, words 4 and 5 ignored. nullopt when the text is not valid.
std::optional<std::string> ParseCodeText(std::string_view text);

}  // namespace karto
