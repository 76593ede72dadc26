#include "filemgr/file_copy.h"

#include "platform/dos.h"

namespace karto {

CopyResult CopyOneFile(const std::string& source, const std::string& target, uint32_t targetSerial,
                       std::vector<char>& buffer, Placing placing) {
  if (buffer.empty()) buffer.resize(kCopyBufferSize);
  dos::Handle in = dos::kNoHandle, out = dos::kNoHandle;
  if (const uint16_t error = dos::OpenEntry(source, dos::OpenMode::kRead, in))
    return {CopyResult::kOpenSource, error};
  uint16_t error = dos::CreateWhole(target, 0, targetSerial, out);
  if (error != dos::kOk) {
    dos::Close(in);
    return {CopyResult::kCreateTarget, error};
  }
  for (;;) {
    uint32_t read = 0, written = 0;
    error = dos::Read(in, buffer.data(), static_cast<uint32_t>(buffer.size()), read);
    if (error != dos::kOk || read == 0) break;
    error = dos::Write(out, buffer.data(), read, written);
    if (error == dos::kOk && written < read) error = dos::kDiskFull;
    // Both kinds of drive fill the buffer unless the file ends: a short read was
    // the last, and asking once more for the end would cost a call per file.
    if (error != dos::kOk || read < buffer.size()) break;
  }
  dos::Close(in);
  // Closing puts the whole file in place; after a failure nothing of it is there.
  if (error == dos::kOk) error = placing == Placing::kAtClose ? dos::Close(out) : dos::CloseToPlaceLater(out);
  else dos::Discard(out);
  if (error == dos::kOk) return {};
  return {CopyResult::kTransfer, error};
}

}  // namespace karto
