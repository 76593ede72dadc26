/*
 * Keeps a sliding window over the descriptor's bytes: Refill drops the taken ones and appends
 * chunks, and both skips use up the window before asking for more. Over memory there is no
 * descriptor, so Refill fails at once.
 */
#include "render/byte_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace render {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

bool ByteReader::Refill(std::size_t n) {
  if (fd_ < 0 || ended_) return false;
  buffer_.erase(0, pos_);  // the bytes taken are never needed again
  dropped_ += pos_;
  pos_ = 0;
  while (buffer_.size() < n && !ended_) {
    const std::size_t held = buffer_.size();
    buffer_.resize(held + std::max(kChunk, n - held));
    const ssize_t got = read(fd_, buffer_.data() + held, buffer_.size() - held);
    if (got < 0 && errno == EINTR) {
      buffer_.resize(held);
      continue;
    }
    // A failed read returns -1, taken as 0 here so that the size falls back to the bytes already
    // held.
    buffer_.resize(held + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got <= 0) {
      ended_ = true;
      if (got < 0) error_ = errno;
    }
  }
  // Erasing and resizing can move the characters, so the old view must not be used again.
  view_ = buffer_;
  return buffer_.size() >= n;
}

bool ByteReader::Skip(std::size_t n) {
  while (view_.size() - pos_ < n) {
    // With 10 bytes held and n = 25, 15 remain to be skipped after the refill.
    n -= view_.size() - pos_;
    pos_ = view_.size();
    if (!Refill(1)) return false;
  }
  pos_ += n;
  return true;
}

bool ByteReader::SkipPast(char byte) {
  for (;;) {
    const std::size_t found = view_.find(byte, pos_);
    if (found != std::string_view::npos) {
      pos_ = found + 1;
      return true;
    }
    pos_ = view_.size();
    if (!Refill(1)) return false;
  }
}

}  // namespace render
