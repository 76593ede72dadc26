// A headless presenter for the catalogue's screen tests. It remembers what the
// screen showed at every key wait, so that tests can check messages that are gone
// once their key was read, and it models the user's timing: a key given with Key()
// is typed only when the program waits for one (so flushes and ESC polls never see
// it), a key given with TypeAhead() is waiting already (ESC during a long run).
#pragma once

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace karto::testing {

inline constexpr screen::BiosKey kSpace = screen::MakeKey(0x39, ' ');

class ScreenRecorder : public screen::HeadlessPresenter {
 public:
  struct Wait {
    std::vector<std::string> rows;  // rows 1..25 as CP437 (rows[0] is row 1)
    uint8_t row25Attr = 0;          // attribute of column 3 of the message line
    std::string screen;             // the whole screen as UTF-8, for failure messages
    const std::string& Row(int row) const { return rows[static_cast<std::size_t>(row - 1)]; }
  };

  void Key(screen::BiosKey key) { keys_.push_back(key); }
  void Keys(std::initializer_list<screen::BiosKey> keys) {
    for (auto key : keys) keys_.push_back(key);
  }
  // Ordinary keys, one per CP437 character of text.
  void Type(std::string_view cp437text) {
    for (unsigned char c : cp437text) keys_.push_back(screen::MakeKey(0, c));
  }
  void TypeAhead(screen::BiosKey key) { typedAhead_.push_back(key); }
  std::size_t KeysLeft() const { return keys_.size() + typedAhead_.size(); }
  void ClearKeys() {
    keys_.clear();
    typedAhead_.clear();
  }

  screen::BiosKey WaitKey() override {
    Wait wait;
    for (int row = 1; row <= screen::kRows; ++row) wait.rows.push_back(RowText(row));
    wait.row25Attr = screen::Video().Attr(3, 25);
    wait.screen = Dump();
    waits.push_back(std::move(wait));
    std::deque<screen::BiosKey>& queue = typedAhead_.empty() ? keys_ : typedAhead_;
    if (queue.empty())
      throw std::runtime_error("the program waits for a key, but none is left:\n" + Dump());
    const screen::BiosKey key = queue.front();
    queue.pop_front();
    return key;
  }
  bool KeyWaiting() override { return !typedAhead_.empty(); }
  void FlushKeys() override { typedAhead_.clear(); }

  // Some key wait showed text (CP437) on the given row (25 = message line).
  bool Showed(std::string_view text, int row = 25) const {
    for (const auto& w : waits)
      if (w.Row(row).find(text) != std::string::npos) return true;
    return false;
  }
  // How many key waits showed text on the message line.
  int TimesShown(std::string_view text) const {
    int count = 0;
    for (const auto& w : waits) count += w.Row(25).find(text) != std::string::npos;
    return count;
  }
  std::string History() const {
    std::string out;
    for (const auto& w : waits) out += cp437::ToUtf8(w.Row(25)) + "\n";
    return out;
  }

  std::vector<Wait> waits;

 private:
  std::deque<screen::BiosKey> keys_;
  std::deque<screen::BiosKey> typedAhead_;
};

// Installs a fresh recorder as the presenter and returns it.
inline ScreenRecorder& InstallRecorder() {
  auto recorder = std::make_unique<ScreenRecorder>();
  ScreenRecorder& ref = *recorder;
  screen::SetPresenter(std::move(recorder));
  return ref;
}

}  // namespace karto::testing
