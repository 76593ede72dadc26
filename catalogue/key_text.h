// Text pieces of index keys: order-preserving numbers. Text parts of keys are
// upper-cased with cp437::UpperCase.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace karto {

// Four bytes that compare byte by byte like the signed numbers they encode.
std::string OrderedNumberKey(int32_t number);
// The same for a number whose 32 bits are unsigned (a packed DOS date and time:
// dates from 2044 on have the top bit set and must still sort after 1980).
std::string OrderedUnsignedKey(uint32_t number);

}  // namespace karto
