// The printer stream as the parser reads it: from memory, or from a file descriptor
// in chunks, so that a stream of any length is held only as far as the command being
// read needs (at most one graphics or extended block).
//
// A failed read ends the stream; `error()` then gives its errno, so that the caller
// can tell a stream that ended from one that could not be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace render {

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : view_(bytes) {}
  explicit ByteReader(int fd) : fd_(fd) {}
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  // True when `n` more bytes can be taken (reading on as needed).
  bool Has(std::size_t n) { return view_.size() - pos_ >= n || Refill(n); }
  // The next byte; only after Has said there is one.
  uint8_t Take() { return static_cast<uint8_t>(view_[pos_++]); }
  // Passes over `n` bytes; false (and the rest passed over) when the stream ends first.
  bool Skip(std::size_t n);
  // Passes over the bytes up to and including the next `byte`; false when the stream
  // ends before it.
  bool SkipPast(char byte);

  // The offset of the next byte from the start of the stream.
  std::size_t offset() const { return dropped_ + pos_; }
  // The errno of the read that failed, 0 when none did.
  int error() const { return error_; }

 private:
  // Reads until `n` unread bytes are held; false at the end of the stream.
  bool Refill(std::size_t n);

  int fd_ = -1;
  bool ended_ = false;
  int error_ = 0;
  std::string buffer_;     // what was read from fd_ and not yet dropped
  std::string_view view_;  // buffer_, or the caller's bytes
  std::size_t pos_ = 0;
  std::size_t dropped_ = 0;  // bytes before view_'s start
};

}  // namespace render
