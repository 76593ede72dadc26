/*
 * Matches the last part of a path against the device names and supplies a DriveFile that takes the
 * place of a disk file. The shared base class reads zero bytes, which looks like the end of the
 * file, and accepts truncate, commit and time calls without effect; the derived classes differ in
 * what they do with written bytes. The print job is released in the destructor, so duplicated
 * handles sharing the object keep it until the last one is closed.
 */
#include "platform/dos_devices.h"

#include "platform/dos_names.h"
#include "platform/printer.h"

namespace dos {

namespace {
// A device has no contents to read, no size and no time stamp of its own.
class Device : public DriveFile {
 public:
  uint16_t ReadAt(uint32_t, void*, uint32_t, uint32_t& transferred) override {
    transferred = 0;
    return kOk;
  }
  uint16_t Size(uint32_t& size) override {
    size = 0;
    return kOk;
  }
  uint16_t Truncate(uint32_t) override { return kOk; }
  uint16_t Commit() override { return kOk; }
  uint16_t GetTime(uint16_t& time, uint16_t& date) override {
    time = 0;
    // Month 1 and day 1 with year bits 0, which is 1 January 1980; a date of 0 would have no valid
    // month or day.
    date = (1 << 5) | 1;
    return kOk;
  }
  uint16_t SetTime(uint16_t, uint16_t) override { return kOk; }
};

class NullDevice final : public Device {
 public:
  uint16_t WriteAt(uint32_t, const void*, uint32_t length, uint32_t& transferred) override {
    // The full length is claimed because a short count would look like a full disk.
    transferred = length;
    return kOk;
  }
};

class PrinterDevice final : public Device {
 public:
  ~PrinterDevice() override { ReleasePrintJob(); }
  uint16_t WriteAt(uint32_t, const void* buffer, uint32_t length, uint32_t& transferred) override {
    transferred = 0;
    if (const uint16_t error = PrintBytes({static_cast<const char*>(buffer), length})) return error;
    transferred = length;
    return kOk;
  }
};
}  // namespace

bool OpenDevice(std::string_view path, std::unique_ptr<DriveFile>& file) {
  const auto slash = path.find_last_of("\\/:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Cuts at the first dot, so "LPT1.TXT" gives "LPT1"; without a dot, find returns npos and the
  // whole name stays.
  name = name.substr(0, name.find('.'));
  const std::string device = UpperCase(name);
  if (device == "LPT1" || device == "PRN") {
    file = std::make_unique<PrinterDevice>();
    return true;
  }
  if (device == "NUL") {
    file = std::make_unique<NullDevice>();
    return true;
  }
  return false;
}

}  // namespace dos
