// A headless screen for the ui tests: fresh video memory, palette 1, the switches
// at their start values, and a key queue the test fills.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "ui/help_hook.h"
#include "ui/keyboard.h"
#include "ui/line_editor.h"
#include "ui/menu.h"
#include "ui/palette.h"
#include "ui/toolkit_state.h"
#include "ui/window.h"

using namespace cp437_literals;

// Keeps what the screen showed each time the code under test waited for a key, so
// that a test sees a message that is gone again when the code returns. A message
// that flushes the keyboard first is answered with PushWhenWaiting.
class CapturingPresenter : public screen::HeadlessPresenter {
 public:
  void Show(const screen::VideoMemory& video) override {
    shown.push_back(video);
    HeadlessPresenter::Show(video);
  }

  std::vector<screen::VideoMemory> shown;
};

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    karto::CloseAllWindows();
    auto owned = std::make_unique<CapturingPresenter>();
    keys = owned.get();
    screen::SetPresenter(std::move(owned));
    screen::ResetVideo();
    karto::Toolkit() = karto::ToolkitState{};
  }
  void TearDown() override { karto::CloseAllWindows(); }

  static std::string Row(int row, int first = 1, int last = screen::kColumns) {
    return screen::HeadlessPresenter::RowText(row, first, last);
  }
  static uint8_t AttrAt(int x, int y) { return screen::Video().Attr(x, y); }
  static uint8_t CharAt(int x, int y) { return screen::Video().Char(x, y); }
  // Fills the whole screen with a pattern that differs in every cell, so that a
  // restore that misses or shifts a cell shows.
  static void FillPattern() {
    for (int y = 1; y <= screen::kRows; ++y)
      for (int x = 1; x <= screen::kColumns; ++x) {
        screen::Video().Char(x, y) = static_cast<uint8_t>('!' + (x * 7 + y) % 90);
        screen::Video().Attr(x, y) = static_cast<uint8_t>((x + y * 3) % 256);
      }
  }

  // The screen at the latest key wait.
  const screen::VideoMemory& Shown() const { return keys->shown.back(); }
  static std::string RowOf(const screen::VideoMemory& video, int row, int first = 1,
                           int last = screen::kColumns) {
    std::string text;
    for (int x = first; x <= last; ++x) text += static_cast<char>(video.Char(x, row));
    return text;
  }

  CapturingPresenter* keys = nullptr;
};
