/*
 * Feeds queued keys to a program and renders its text screen as strings, with no display or
 * keyboard involved.
 */
#include <algorithm>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/screen.h"

namespace screen {

void HeadlessPresenter::PushText(std::string_view cp437text) {
  for (unsigned char c : cp437text) Push(CharacterKey(c));
}

BiosKey HeadlessPresenter::WaitKey() {
  // Later keys are handed out one by one, and only while the main queue is empty, so keys pushed
  // meanwhile go first.
  if (keys_.empty() && !later_.empty()) {
    const BiosKey key = later_.front();
    later_.pop_front();
    return key;
  }
  // An exhausted supply throws with the screen attached instead of blocking.
  if (keys_.empty())
    throw NoMoreKeys("the program waits for a key, but no key is queued; the screen:\n" +
                     Dump());
  const BiosKey key = keys_.front();
  keys_.pop_front();
  return key;
}

std::string HeadlessPresenter::RowText(int row, int first, int last) {
  std::string text;
  if (row < 1 || row > kRows) return text;
  const VideoMemory& video = Video();
  // Columns count from 1 and are clipped to the screen; the bytes stay CP437, unlike the UTF-8 of
  // Dump.
  for (int column = std::max(first, 1); column <= std::min(last, kColumns); ++column)
    text += static_cast<char>(video.Char(column, row));
  return text;
}

std::string HeadlessPresenter::Dump() {
  const VideoMemory& video = Video();
  std::string out = "   +" + std::string(kColumns, '-') + "+ cursor (" +
                    std::to_string(video.cursorColumn) + ", " +
                    std::to_string(video.cursorRow) + ")\n";
  for (int row = 1; row <= kRows; ++row) {
    out += (row < 10 ? " " : "") + std::to_string(row) + " |";
    for (int column = 1; column <= kColumns; ++column)
      out += cp437::GlyphToUtf8(video.Char(column, row));
    out += "|\n";
  }
  return out;
}

}  // namespace screen
