// A second program for the tests of what two programs share: a child process that
// runs a step of its own (opening a catalogue, say) and then keeps what it holds
// until the test lets it go or kills it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace karto::testing {

class OtherProcess {
 public:
  // Runs `hold` in the child; held() tells whether it answered true.
  explicit OtherProcess(const std::function<bool()>& hold) {
    int ready[2], release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const char answer = hold() ? 'y' : 'n';
      (void)!::write(ready[1], &answer, 1);
      char ignored;
      (void)!::read(release[0], &ignored, 1);  // returns when the test lets go
      ::_exit(0);  // what it holds ends with the process, as a program's end ends it
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 'n';
    held_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  ~OtherProcess() { End(false); }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool held() const { return held_; }
  void LetGo() { End(false); }
  void Kill() { End(true); }

 private:
  void End(bool kill) {
    if (pid_ <= 0) return;
    if (kill) ::kill(pid_, SIGKILL);
    ::close(release_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

}  // namespace karto::testing
