#include "filemgr/file_copy.h"

#include "platform/dos.h"

namespace karto {

CopyResult CopyOneFile(const std::string& source, const std::string& target,
                       std::vector<char>& buffer) {
  if (buffer.empty()) buffer.resize(kCopyBufferSize);
  dos::Handle in = dos::kNoHandle, out = dos::kNoHandle;
  if (const uint16_t error = dos::OpenEntry(source, dos::OpenMode::kRead, in))
    return {CopyResult::kOpenSource, error};
  if (const uint16_t error = dos::CreateEntry(target, 0, out)) {
    dos::Close(in);
    return {CopyResult::kCreateTarget, error};
  }
  uint16_t error = dos::kOk;
  for (;;) {
    uint32_t read = 0, written = 0;
    error = dos::Read(in, buffer.data(), static_cast<uint32_t>(buffer.size()), read);
    if (error != dos::kOk || read == 0) break;
    error = dos::Write(out, buffer.data(), read, written);
    if (error == dos::kOk && written < read) error = dos::kDiskFull;
    if (error != dos::kOk) break;
  }
  dos::Close(in);
  const uint16_t closeError = dos::Close(out);
  if (error == dos::kOk) error = closeError;
  if (error == dos::kOk) return {};
  dos::Delete(target);
  return {CopyResult::kTransfer, error};
}

}  // namespace karto
