// A headless presenter that remembers what the screen showed at every key wait, so
// that tests can check messages which are gone again once their key was read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace karto::testing {

class ScreenRecorder : public screen::HeadlessPresenter {
 public:
  struct Wait {
    std::string row25;      // CP437 characters of the message line
    uint8_t row25Attr = 0;  // attribute of its second column
    std::string screen;     // the whole screen as UTF-8, for failure messages
    std::vector<std::string> rows;  // all 25 rows as CP437
  };

  screen::BiosKey WaitKey() override {
    Wait wait;
    wait.row25 = RowText(25);
    wait.row25Attr = screen::Video().Attr(2, 25);
    wait.screen = Dump();
    for (int row = 1; row <= screen::kRows; ++row) wait.rows.push_back(RowText(row));
    waits.push_back(std::move(wait));
    return HeadlessPresenter::WaitKey();
  }

  // True when some key wait showed text (CP437) on row 25.
  bool ShowedMessage(std::string_view text) const {
    for (const auto& w : waits)
      if (w.row25.find(text) != std::string::npos) return true;
    return false;
  }
  // True when some key wait showed text anywhere on the screen.
  bool ShowedAnywhere(std::string_view text) const {
    for (const auto& w : waits)
      for (const auto& row : w.rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
  }
  std::string History() const {
    std::string out;
    for (const auto& w : waits) out += cp437::ToUtf8(w.row25) + "\n";
    return out;
  }

  std::vector<Wait> waits;
};

// Installs a fresh recorder as the presenter and returns it.
inline ScreenRecorder& InstallRecorder() {
  auto recorder = std::make_unique<ScreenRecorder>();
  ScreenRecorder& ref = *recorder;
  screen::SetPresenter(std::move(recorder));
  return ref;
}

}  // namespace karto::testing
