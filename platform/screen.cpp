#include "platform/screen.h"

#include <chrono>

namespace screen {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kRefreshInterval = std::chrono::milliseconds(50);

VideoMemory BlankVideo() {
  VideoMemory video;
  for (std::size_t i = 0; i < video.bytes.size(); i += 2) {
    video.bytes[i] = ' ';
    video.bytes[i + 1] = 0x07;
  }
  return video;
}

struct State {
  VideoMemory video = BlankVideo();
  std::unique_ptr<Presenter> presenter;
  HeadlessPresenter fallback;
  Clock::time_point lastShown{};
};

State& Global() {
  static State state;
  return state;
}
}  // namespace

VideoMemory& Video() { return Global().video; }

void ResetVideo() { Global().video = BlankVideo(); }

void SetPresenter(std::unique_ptr<Presenter> presenter) {
  Global().presenter = std::move(presenter);
}

Presenter& CurrentPresenter() {
  State& state = Global();
  if (state.presenter) return *state.presenter;
  return state.fallback;
}

void RefreshNow() {
  State& state = Global();
  CurrentPresenter().Show(state.video);
  state.lastShown = Clock::now();
}

void RefreshIfDue() {
  if (Clock::now() - Global().lastShown >= kRefreshInterval) RefreshNow();
}

BiosKey BiosReadKey() {
  RefreshNow();
  return CurrentPresenter().WaitKey();
}

// The long operations poll this between items, so it also keeps their progress
// on the screen.
bool BiosKeyWaiting() {
  RefreshIfDue();
  return CurrentPresenter().KeyWaiting();
}

void BiosFlushKeyboard() { CurrentPresenter().FlushKeys(); }

void Bell() { CurrentPresenter().Bell(); }

}  // namespace screen
