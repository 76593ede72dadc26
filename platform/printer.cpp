#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/dos.h"
#include "platform/host_errors.h"
#include "platform/screen.h"

extern char** environ;

namespace dos {

namespace {
struct Job {
  int fd = -1;
  pid_t child = -1;  // the command of a "|command" target, leader of its own group
  bool announced = false;
};

// How often a wait for the command looks at the keyboard.
constexpr int kPollMilliseconds = 50;

struct Printer {
  std::optional<std::string> target;
  Job job;
  std::vector<pid_t> lingering;  // commands left running after their job ended
  std::chrono::milliseconds endWait{5000};
  // Ends a job still open at normal process exit, so a command sees the end of its input and is
  // waited for.
  ~Printer() { EndPrintJob(); }
};

Printer& ThePrinter() {
  static Printer printer;
  return printer;
}

bool IsCommand(const std::string& target) { return target.starts_with('|'); }

uint16_t StartCommand(const std::string& command, Job& job) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return kWriteFault;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  // The command's own chatter ("request id is ...") must not land on KARTO's screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A group of its own, so that cancelling ends the command with all its children.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t child = -1;
  const int failed = posix_spawn(&child, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[0]);
  if (failed) {
    ::close(pipeEnds[1]);
    return kWriteFault;
  }
  // Writes never block: a command that stops reading must leave ESC working.
  ::fcntl(pipeEnds[1], F_SETFL, ::fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
  job.fd = pipeEnds[1];
  job.child = child;
  return kOk;
}

uint16_t OpenTarget(const std::string& target, Job& job) {
  if (IsCommand(target)) return StartCommand(target.substr(1), job);
  struct stat st {};
  const bool device = ::stat(target.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
  // A plain file is created if missing and appended to, so earlier jobs in it survive.
  const int flags = device ? O_WRONLY : O_WRONLY | O_APPEND | O_CREAT;
  // Opened without blocking: a port without a printer must not hang KARTO.
  const int fd = ::open(target.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return ErrorFromErrno(errno, kWriteFault) == kWriteProtected ? kWriteProtected : kWriteFault;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  job.fd = fd;
  return kOk;
}

// ESC among the keys typed while the printer waits; other keys are dropped, as
// during any long operation.
bool EscapePressed() {
  bool escape = false;
  while (screen::BiosKeyWaiting())
    if (screen::BiosReadKey() == screen::kBiosEscape) escape = true;
  return escape;
}

void EndCommandGroup(pid_t child) {
  ::kill(-child, SIGTERM);
  ::kill(-child, SIGCONT);
  int status = 0;
  for (int i = 0; i < 10; ++i) {
    if (::waitpid(child, &status, WNOHANG) == child) return;
    ::poll(nullptr, 0, 10);
  }
  ::kill(-child, SIGKILL);
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

void ReapLingering() {
  auto& lingering = ThePrinter().lingering;
  std::erase_if(lingering, [](pid_t child) {
    int status = 0;
    const pid_t result = ::waitpid(child, &status, WNOHANG);
    return result == child || (result < 0 && errno == ECHILD);
  });
}

// Writes everything; a command that has gone away gives EPIPE, not a SIGPIPE that
// would end KARTO. A target that takes nothing waits, answering ESC.
uint16_t WriteAll(int fd, std::string_view bytes) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  uint16_t result = kOk;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, kPollMilliseconds) == 0 && EscapePressed()) {
        result = kPrintCancelled;
        break;
      }
      continue;
    }
    result = kWriteFault;
    break;
  }
  if (result == kWriteFault && errno == EPIPE) {
    const timespec now{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &now);  // take back the pending SIGPIPE
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

// The end of a command's job: its exit, answering ESC, at most endWait.
uint16_t AwaitCommand(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + ThePrinter().endWait;
  for (;;) {
    int status = 0;
    const pid_t result = ::waitpid(child, &status, WNOHANG);
    if (result == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kOk : kWriteFault;
    if (result < 0 && errno != EINTR) return kWriteFault;
    if (EscapePressed()) {
      EndCommandGroup(child);
      return kPrintCancelled;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ThePrinter().lingering.push_back(child);
      return kPrintCommandRunning;
    }
    ::poll(nullptr, 0, kPollMilliseconds);
  }
}

// Ends the job at once: the command and its children are stopped.
void CancelJob(Job& job) {
  ::close(job.fd);
  job.fd = -1;
  job.announced = false;
  if (job.child > 0) EndCommandGroup(job.child);
  job.child = -1;
}
}  // namespace

void SetPrinterTarget(std::optional<std::string> target) {
  // Ends the job first, while it still belongs to the old target.
  EndPrintJob();
  ThePrinter().target = std::move(target);
}

const std::optional<std::string>& PrinterTarget() { return ThePrinter().target; }

// Whether a job could start now: a command always can; a device must open, a file
// be writable or creatable.
bool TargetReachable() {
  const std::optional<std::string>& target = ThePrinter().target;
  if (!target) return false;
  if (IsCommand(*target) || ThePrinter().job.fd >= 0) return true;
  struct stat st {};
  if (::stat(target->c_str(), &st) != 0) {
    const auto slash = target->rfind('/');
    // The directory that would receive the new file: "out.prn" gives ".", "/out.prn" gives "/",
    // "/tmp/out.prn" gives "/tmp".
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : target->substr(0, slash);
    return ::access(parent.c_str(), W_OK) == 0;
  }
  if (!S_ISCHR(st.st_mode)) return S_ISREG(st.st_mode) && ::access(target->c_str(), W_OK) == 0;
  const int fd = ::open(target->c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

uint8_t PrinterBiosStatus() { return TargetReachable() ? 0x90 : 0x08; }

// With the formula in the header, 57h gives 50h XOR 48h = 18h, and DFh gives D8h XOR 48h = 90h,
// the same value as the ready BIOS status.
uint8_t PrinterPortStatus() { return TargetReachable() ? 0xDF : 0x57; }

namespace {
uint16_t StartJob() {
  Printer& printer = ThePrinter();
  if (printer.job.fd >= 0) return kOk;
  if (!printer.target) return kNotReady;
  ReapLingering();
  return OpenTarget(*printer.target, printer.job);
}
}  // namespace

void SetPrintEndWait(std::chrono::milliseconds endWait) { ThePrinter().endWait = endWait; }

uint16_t BeginPrintJob() {
  Printer& printer = ThePrinter();
  if (!printer.target) return kNotReady;
  printer.job.announced = true;
  return kOk;
}

uint16_t PrintBytes(std::string_view bytes) {
  if (const uint16_t error = StartJob()) return error;
  Job& job = ThePrinter().job;
  const uint16_t result = WriteAll(job.fd, bytes);
  if (result == kPrintCancelled) CancelJob(job);
  return result;
}

uint16_t ReleasePrintJob() {
  if (ThePrinter().job.announced) return kOk;
  return EndPrintJob();
}

uint16_t EndPrintJob() {
  Job& job = ThePrinter().job;
  job.announced = false;
  if (job.fd < 0) return kOk;
  uint16_t result = ::close(job.fd) == 0 ? kOk : kWriteFault;
  job.fd = -1;
  if (job.child > 0) {
    const uint16_t ended = AwaitCommand(job.child);
    if (ended != kOk) result = ended;
    job.child = -1;
  }
  return result;
}

}  // namespace dos
