/*
 * Splits text that arrives in blocks of any size into lines. The flags survive between Add calls,
 * so a CR LF pair or a long line may straddle two blocks. Each line is only an offset in starts_
 * and ends where the next one begins, which is why text_ may grow only at its end. Callers feed
 * Add until it fails or the file ends, then call Finish.
 */
#include "filemgr/text_lines.h"

namespace karto {

namespace {
constexpr char kCtrlZ = 0x1A;
}

void TextLines::EndPiece() {
  // An empty line never opened a piece, so its start is recorded here.
  if (!inPiece_) starts_.push_back(static_cast<uint32_t>(text_.size()));
  inPiece_ = false;
  pieceLength_ = 0;
}

bool TextLines::Add(std::string_view bytes) {
  bytesRead_ += bytes.size();
  for (const char c : bytes) {
    if (ended_) break;
    if (c == '\n' && afterCr_) {  // the LF of CR LF
      afterCr_ = false;
      continue;
    }
    afterCr_ = c == '\r';
    if (c == kCtrlZ) {
      ended_ = true;
      break;
    }
    if (c == '\r' || c == '\n') {
      // A line of exactly one full read ends with that read.
      if (!split_) EndPiece();
      split_ = false;
      continue;
    }
    split_ = false;
    if (!inPiece_) {
      starts_.push_back(static_cast<uint32_t>(text_.size()));
      inPiece_ = true;
    }
    // Characters past the width are counted but not kept: a line of 300 becomes pieces of 255 and
    // 45, stored as 79 and 45.
    if (pieceLength_ < kViewerLineWidth) text_ += c;
    if (++pieceLength_ == kTextReadMax) {
      inPiece_ = false;  // the rest of the line is the next read
      pieceLength_ = 0;
      split_ = true;
    }
  }
  return bytesRead_ <= kViewerBudget &&
         text_.size() + starts_.size() * sizeof(uint32_t) <= kViewerBudget;
}

void TextLines::Finish() {
  inPiece_ = false;
  split_ = false;
  pieceLength_ = 0;
}

// Needs i below Count(); the view is valid only until the next Add, which may move text_.
std::string_view TextLines::Line(std::size_t i) const {
  const std::size_t begin = starts_[i];
  const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
  return std::string_view(text_).substr(begin, end - begin);
}

}  // namespace karto
