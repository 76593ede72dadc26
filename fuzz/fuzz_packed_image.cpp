// Packed diskette images as outside input: a damaged zip or archival image is
// decoded (LibDsk runs in a child process, whose crashes count as unreadable
// diskettes) and what comes out is mounted and its root listed.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fat_volume.h"
#include "platform/packed_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const dos::PackedForm form = dos::PackedFormOf(data, size);
  if (form == dos::PackedForm::kRaw) return 0;  // fuzz_image covers raw images
  const int fd = ::memfd_create("packed", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
    std::shared_ptr<dos::ImageSource> decoded;
    if (dos::DecodePackedImage(fd, form, "", decoded) == dos::kOk) {
      std::shared_ptr<dos::FatVolume> volume;
      std::vector<dos::DirEntry> entries;
      if (dos::FatVolume::Load(decoded, volume) == dos::kOk) volume->ListDirectory("\\", entries);
    }
  }
  ::close(fd);
  return 0;
}
