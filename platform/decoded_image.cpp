/*
 * Serves reads from memory, checking bounds first, then bad ranges.
 */
#include "platform/decoded_image.h"

#include <cstring>

namespace dos {

uint16_t DecodedImage::ReadAt(uint64_t offset, void* buffer, std::size_t length) {
  // Subtracting cannot wrap, and past this test offset + length cannot either.
  if (offset > bytes_.size() || length > bytes_.size() - offset) return kSeekError;
  for (const BadRange& bad : bad_)
    if (offset < bad.offset + bad.length && bad.offset < offset + length) return bad.error;
  std::memcpy(buffer, bytes_.data() + offset, length);
  return kOk;
}

}  // namespace dos
