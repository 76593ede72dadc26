// Random-access bytes of an archive file, from memory (tests, fuzzing) or from a
// DOS file handle (the program). Reads past the end are short, not errors.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace karto {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to length bytes at position; 0 or a DOS error number.
  virtual uint16_t ReadAt(uint64_t position, void* buffer, uint32_t length,
                          uint32_t& transferred) = 0;
};

class MemoryByteSource : public ByteSource {
 public:
  MemoryByteSource(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit MemoryByteSource(const std::vector<uint8_t>& bytes)
      : MemoryByteSource(bytes.data(), bytes.size()) {}
  uint16_t ReadAt(uint64_t position, void* buffer, uint32_t length,
                  uint32_t& transferred) override;

 private:
  const uint8_t* data_;
  std::size_t size_;
};

// Owns a DOS handle opened for reading; closed with the object.
class DosFileByteSource : public ByteSource {
 public:
  DosFileByteSource() = default;
  DosFileByteSource(const DosFileByteSource&) = delete;
  DosFileByteSource& operator=(const DosFileByteSource&) = delete;
  ~DosFileByteSource() override { Close(); }

  uint16_t Open(std::string_view path);
  void Close();
  uint16_t ReadAt(uint64_t position, void* buffer, uint32_t length,
                  uint32_t& transferred) override;

 private:
  dos::Handle handle_ = dos::kNoHandle;
};

}  // namespace karto
