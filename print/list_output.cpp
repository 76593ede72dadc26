#include "print/list_output.h"

#include "screens/error_display.h"
#include "print/printer_stream.h"

namespace karto {

namespace {
// Lines are gathered into writes of this size; a list of thousands of files would
// otherwise cost a system call per line.
constexpr std::size_t kBufferLimit = 8192;
}  // namespace

ListOutput::ListOutput(dos::Handle handle, bool toPrinter) : handle_(handle), toPrinter_(toPrinter) {}

ListOutput::~ListOutput() {
  if (handle_ != dos::kNoHandle) dos::Close(handle_);
}

bool ListOutput::Check(uint16_t result) {
  if (result == dos::kOk) return true;
  failed_ = true;
  buffer_.clear();
  ShowPrintFailure(result);
  return false;
}

bool ListOutput::Flush() {
  if (failed_) return false;
  if (buffer_.empty()) return true;
  uint32_t written = 0;
  uint16_t result = dos::Write(handle_, buffer_.data(), static_cast<uint32_t>(buffer_.size()), written);
  // A short write is a full diskette.
  if (result == dos::kOk && written != buffer_.size()) result = toPrinter_ ? dos::kWriteFault : dos::kDiskFull;
  buffer_.clear();
  return Check(result);
}

bool ListOutput::Line(std::string_view text) {
  if (failed_) return false;
  buffer_ += text;
  buffer_ += "\r\n";
  return buffer_.size() < kBufferLimit || Flush();
}

bool ListOutput::Code(int n) {
  if (!toPrinter_) return !failed_;
  return Flush() && Check(SendCode(n));
}

bool ListOutput::LeftMargin(uint8_t margin) {
  if (!toPrinter_) return !failed_;
  return Flush() && Check(SendLeftMargin(margin));
}

bool ListOutput::Close() {
  const bool flushed = Flush();
  if (handle_ == dos::kNoHandle) return flushed;
  const uint16_t result = dos::Close(handle_);
  handle_ = dos::kNoHandle;
  return flushed && Check(result);
}

}  // namespace karto
