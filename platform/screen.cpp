#include "platform/screen.h"

#include <chrono>

#include "platform/end_request.h"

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

bool RefreshDue() { return Clock::now() - Global().lastShown >= kRefreshInterval; }

void RefreshIfDue() {
  if (RefreshDue()) RefreshNow();
}

// An end asked for from outside (end_request.h) is carried out at the key reads:
// every dialog waits there and every long operation polls there. While it runs,
// each read answers ESC at once, so that nothing waits for a terminal that is gone.
BiosKey BiosReadKey() {
  if (EndRequested()) {
    RunEndHandlerOnce();
    return kBiosEscape;
  }
  RefreshNow();
  const BiosKey key = CurrentPresenter().WaitKey();
  if (!EndRequested()) return key;
  RunEndHandlerOnce();
  return kBiosEscape;
}

// The long operations poll this between items, so it also keeps their progress
// on the screen.
bool BiosKeyWaiting() {
  if (!EndRequested()) {
    RefreshIfDue();
    const bool waiting = CurrentPresenter().KeyWaiting();
    if (!EndRequested()) return waiting;
  }
  RunEndHandlerOnce();
  return true;  // an ESC, which BiosReadKey answers
}

void BiosFlushKeyboard() { CurrentPresenter().FlushKeys(); }

void Bell() { CurrentPresenter().Bell(); }

}  // namespace screen
