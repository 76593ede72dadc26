// A headless presenter for benchmarks that drive a screen by keys: it notes when
// the program waits for a key and when it got one, so the time from a key to the
// next wait is that key's work, screen included. It makes the system calls the
// terminal presenter makes, so that a bench figure is what a user gets: every key
// poll asks an (empty) input pipe with poll(), every screen shown writes the
// changed cells to /dev/null.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "platform/screen.h"

namespace bench {

class KeyClock : public screen::HeadlessPresenter {
 public:
  KeyClock() {
    if (pipe(input_) != 0) input_[0] = input_[1] = -1;
    output_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
  }
  ~KeyClock() override {
    for (int fd : {input_[0], input_[1], output_})
      if (fd >= 0) close(fd);
  }
  KeyClock(const KeyClock&) = delete;
  KeyClock& operator=(const KeyClock&) = delete;

  screen::BiosKey WaitKey() override {
    waits.push_back(Seconds());
    const screen::BiosKey key = HeadlessPresenter::WaitKey();
    given.push_back(Seconds());
    return key;
  }
  bool KeyWaiting() override {
    pollfd input{input_[0], POLLIN, 0};
    (void)::poll(&input, 1, 0);
    return HeadlessPresenter::KeyWaiting();
  }
  void Show(const screen::VideoMemory& video) override {
    HeadlessPresenter::Show(video);
    std::string changed;
    for (std::size_t at = 0; at < video.bytes.size(); at += 2)
      if (video.bytes[at] != shown_.bytes[at] || video.bytes[at + 1] != shown_.bytes[at + 1])
        changed += static_cast<char>(video.bytes[at]);
    shown_ = video;
    if (!changed.empty() && output_ >= 0) (void)!write(output_, changed.data(), changed.size());
  }

  std::vector<double> waits, given;

 private:
  int input_[2] = {-1, -1};
  int output_ = -1;
  screen::VideoMemory shown_;
};

}  // namespace bench
