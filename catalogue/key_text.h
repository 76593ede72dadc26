// Text pieces of index keys: order-preserving numbers and the code page 437
// upper-casing that makes keys compare without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace karto {

// Four bytes that compare byte by byte like the signed numbers they encode.
std::string OrderedNumberKey(int32_t number);

// a..z and the lower-case letters ü é ä ç æ ö ñ of code page 437 to upper case;
// every other byte is unchanged.
char UpperCaseCp437(char c);
std::string UpperCaseCp437(std::string_view text);

}  // namespace karto
