// Terminal input as outside input: any bytes a terminal, a paste or a line noise
// can deliver. The decoder must take every byte exactly once and never stall.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // As the terminal presenter feeds it: a sequence is complete or waits for more.
  while (!bytes.empty()) {
    const screen::Decoded decoded = screen::DecodeSequence(bytes);
    if (decoded.status == screen::Decoded::Status::kIncomplete) {
      const screen::Decoded atEnd = screen::DecodeAtEnd(bytes);
      if (atEnd.status == screen::Decoded::Status::kIncomplete || atEnd.length == 0) std::abort();
      bytes.remove_prefix(atEnd.length);
      continue;
    }
    if (decoded.length == 0 || decoded.length > bytes.size()) std::abort();
    if (decoded.status == screen::Decoded::Status::kKey) (void)screen::ToBiosKey(decoded.event);
    bytes.remove_prefix(decoded.length);
  }
  (void)screen::DecodeAll(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
