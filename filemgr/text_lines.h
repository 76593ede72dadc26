// A text file split into the viewer's lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karto {

inline constexpr std::size_t kViewerLineWidth = 79;
inline constexpr std::size_t kTextReadMax = 255;  // one read of a text line
// The viewer's memory budget: a text of more bytes is not shown, and neither is one
// whose kept lines and their bookkeeping would take more.
inline constexpr std::size_t kViewerBudget = std::size_t{64} << 20;

// The lines as DOS text reading gives them: a line ends at CR LF, LF or a lone CR;
// each read takes at most 255 characters of a line (a longer line goes on as the
// next one), of which the first 79 are kept. Ctrl-Z ends the text.
class TextLines {
 public:
  // Adds the next bytes of the file; false once the budget is exceeded.
  bool Add(std::string_view bytes);
  // The last line when the file does not end with a line end.
  void Finish();
  std::size_t Count() const { return starts_.size(); }
  std::string_view Line(std::size_t i) const;

 private:
  void EndPiece();

  std::string text_;                 // the kept characters of all lines
  std::vector<uint32_t> starts_;     // where each line begins in text_
  std::size_t pieceLength_ = 0;      // characters read of the current piece
  std::size_t bytesRead_ = 0;
  bool inPiece_ = false;
  bool afterCr_ = false;
  bool split_ = false;               // a full read just ended, the line may go on
  bool ended_ = false;               // Ctrl-Z seen
};

}  // namespace karto
