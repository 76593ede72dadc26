// Text pieces of index keys: order-preserving numbers. Text parts of keys are
// upper-cased with cp437::UpperCase.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace karto {

// Four bytes that compare byte by byte like the signed numbers they encode.
std::string OrderedNumberKey(int32_t number);

}  // namespace karto
