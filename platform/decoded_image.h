// A diskette image decoded into memory from a packed form: read-only, with the
// sectors it could not recover kept as read errors.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fat_volume.h"

namespace dos {

// More than any diskette holds, and a bound for what a damaged or hostile packed
// image can make KARTO allocate.
inline constexpr uint64_t kMaxImageBytes = 64ull << 20;

class DecodedImage : public ImageSource {
 public:
  struct BadRange {
    uint64_t offset = 0, length = 0;
    uint16_t error = kReadFault;  // what reading it gives
  };
  DecodedImage(std::vector<uint8_t> bytes, std::vector<BadRange> bad)
      : bytes_(std::move(bytes)), bad_(std::move(bad)) {}
  // A range that touches a bad sector fails with that sector's error.
  uint16_t ReadAt(uint64_t offset, void* buffer, std::size_t length) override;
  uint16_t WriteAt(uint64_t, const void*, std::size_t) override { return kWriteProtected; }
  uint64_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<BadRange> bad_;
};

}  // namespace dos
