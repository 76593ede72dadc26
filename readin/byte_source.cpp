/*
 * Both sources serve reads at absolute positions and report the end of the data through a short or
 * zero transferred, so callers must check that count as well as the error.
 */
#include "readin/byte_source.h"

#include <cstring>
#include <limits>

namespace karto {

uint16_t MemoryByteSource::ReadAt(uint64_t position, void* buffer, uint32_t length,
                                  uint32_t& transferred) {
  transferred = 0;
  // Must precede the subtraction, which would wrap for a position past the end.
  if (position >= size_) return dos::kOk;
  const uint64_t available = size_ - position;
  // With 1000 bytes held, 512 asked for at 600 yield 400.
  transferred = static_cast<uint32_t>(available < length ? available : length);
  if (transferred > 0) std::memcpy(buffer, data_ + position, transferred);
  return dos::kOk;
}

uint16_t DosFileByteSource::Open(std::string_view path) {
  Close();
  return dos::OpenEntry(path, dos::OpenMode::kRead, handle_);
}

void DosFileByteSource::Close() {
  if (handle_ != dos::kNoHandle) dos::Close(handle_);
  // Makes a repeated Close harmless, such as the destructor's after an explicit one.
  handle_ = dos::kNoHandle;
}

uint16_t DosFileByteSource::ReadAt(uint64_t position, void* buffer, uint32_t length,
                                   uint32_t& transferred) {
  transferred = 0;
  if (handle_ == dos::kNoHandle) return dos::kInvalidHandle;
  // DOS files end below 2 GB; a position beyond that lies past every end.
  if (position > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return dos::kOk;
  uint32_t reached = 0;
  // Seeking on every read keeps calls independent of order; the limit above keeps the cast from
  // turning negative.
  if (const uint16_t error = dos::Seek(handle_, static_cast<int32_t>(position),
                                       dos::SeekOrigin::kBegin, reached))
    return error;
  return dos::Read(handle_, buffer, length, transferred);
}

}  // namespace karto
