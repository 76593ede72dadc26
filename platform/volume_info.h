// What the block device behind a host directory says about its volume.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace dos {

struct VolumeFacts {
  std::string label;      // CP437, "" when there is none
  uint32_t serial = 0;    // a FAT UUID "ABCD-1234" is ABCD1234h; else 0
  bool removable = false; // the device (or the disk holding the partition) is removable
};

// Asks libblkid and sysfs about the device with this number. A file system
// without a block device (tmpfs, overlay, network) has no label and serial 0.
VolumeFacts ProbeVolume(dev_t device);

// "ABCD-1234" -> ABCD1234h; anything else -> 0.
uint32_t SerialFromFatUuid(const std::string& uuid);

}  // namespace dos
