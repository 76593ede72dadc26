/*
 * Gathers a volume's label, serial number and removable flag from its device number. ProbeVolume
 * takes the flag from sysfs and the rest from libblkid, and SerialFromFatUuid turns the UUID text
 * into a number. A step that fails leaves its facts at their defaults, so the caller gets no
 * error.
 */
#include "platform/volume_info.h"

#include <blkid/blkid.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/cp437.h"
#include "platform/dos_names.h"

namespace dos {

namespace {
bool ReadsOne(const std::string& path) {
  std::ifstream in(path);
  int value = 0;
  return in >> value && value == 1;
}

bool IsRemovableDevice(dev_t device) {
  const std::string base = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  // A partition's flag lives with the disk it belongs to, one level up.
  return ReadsOne(base + "/removable") || ReadsOne(base + "/../removable");
}
}  // namespace

uint32_t SerialFromFatUuid(const std::string& uuid) {
  if (uuid.size() != 9 || uuid[4] != '-') return 0;
  uint32_t serial = 0;
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    if (i == 4) continue;
    const unsigned char c = static_cast<unsigned char>(uuid[i]);
    if (!std::isxdigit(c)) return 0;
    // Each digit shifts in four bits, the most significant first; 'B' adds 66 - 65 + 10 = 11.
    serial = serial << 4 | static_cast<uint32_t>(std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
  }
  return serial;
}

VolumeFacts ProbeVolume(dev_t device) {
  VolumeFacts facts;
  if (major(device) == 0) return facts;  // no block device behind it
  facts.removable = IsRemovableDevice(device);
  // libblkid allocates the name with malloc, so free releases it on every return below.
  std::unique_ptr<char, decltype(&std::free)> name(blkid_devno_to_devname(device), &std::free);
  if (!name) return facts;
  blkid_probe probe = blkid_new_probe_from_filename(name.get());
  if (!probe) return facts;
  blkid_probe_enable_superblocks(probe, 1);
  blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
  if (blkid_do_safeprobe(probe) == 0) {
    const char* value = nullptr;
    if (blkid_probe_lookup_value(probe, "LABEL", &value, nullptr) == 0 && value)
      facts.label = UpperCase(cp437::FromUtf8(value, '_'));  // DOS labels are upper case
    if (blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0 && value)
      facts.serial = SerialFromFatUuid(value);
  }
  // The values looked up point into the probe, so it may be freed only after label and serial are
  // taken.
  blkid_free_probe(probe);
  return facts;
}

}  // namespace dos
