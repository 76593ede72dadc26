// DRUCK.SEQ as outside input: any bytes a user or another program may leave in it,
// and any text typed as a code in the dialog.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "print/printer_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto codes = karto::DecodePrinterCodeFile(bytes)) {
    // Whatever was read fits its fields and reads back the same when written again.
    for (const std::string& code : *codes)
      if (code.size() > karto::kPrinterCodeMax) std::abort();
    if (karto::DecodePrinterCodeFile(karto::EncodePrinterCodeFile(*codes)) != codes) std::abort();
  }
  if (const auto code = karto::ParseCodeText(bytes)) {
    if (code->size() > karto::kPrinterCodeMax) std::abort();
    if (karto::ParseCodeText(karto::FormatCode(*code)) != code) std::abort();
  }
  return 0;
}
