/*
 * Sends print data to a device, a file or a shell command, one job at a time. The single Printer
 * holds the target and the running job, and job.fd >= 0 is what marks a job as running.
 * BeginPrintJob and PrintBytes both go through StartJob, which opens the target only if no job
 * runs; EndPrintJob closes it and, for a command, waits for the exit status. The two status
 * functions ask TargetReachable, which starts no job.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/dos.h"
#include "platform/host_errors.h"

extern char** environ;

namespace dos {

namespace {
struct Job {
  int fd = -1;
  pid_t child = -1;  // the command of a "|command" target
  bool explicitlyBegun = false;
};

struct Printer {
  std::optional<std::string> target;
  Job job;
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
  // Close-on-exec keeps the write end out of the command; if the command held a copy, its input
  // would never end. The dup2 copy on standard input stays open across the exec.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return kWriteFault;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  // The command's own chatter ("request id is ...") must not land on KARTO's screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t child = -1;
  // Fails only if the shell itself cannot be started. A mistyped command shows up later, as the
  // shell's exit status 127 in EndPrintJob.
  const int failed = posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[0]);
  if (failed) {
    ::close(pipeEnds[1]);
    return kWriteFault;
  }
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

// Writes everything; a command that has gone away gives EPIPE, not a SIGPIPE that
// would end KARTO.
bool WriteAll(int fd, std::string_view bytes) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  // Blocked for this thread only, so the SIGPIPE of a failed write stays pending until it is
  // removed below.
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  bool ok = true;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    // write() may take only part: if 300 of 1000 bytes went out, the loop goes on with the
    // remaining 700.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (!ok && errno == EPIPE) {
    // A zero timeout polls without waiting. This must happen before the old mask returns, or the
    // signal would be delivered then.
    const timespec now{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &now);  // take back the pending SIGPIPE
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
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
  return OpenTarget(*printer.target, printer.job);
}
}  // namespace

uint16_t BeginPrintJob() {
  const uint16_t error = StartJob();
  // Also turns a job already begun by its bytes into an explicit one, which ReleasePrintJob then
  // leaves open.
  if (error == kOk) ThePrinter().job.explicitlyBegun = true;
  return error;
}

uint16_t PrintBytes(std::string_view bytes) {
  if (const uint16_t error = StartJob()) return error;
  // A failed write leaves the job open; EndPrintJob still has to close it.
  return WriteAll(ThePrinter().job.fd, bytes) ? kOk : kWriteFault;
}

uint16_t ReleasePrintJob() {
  if (ThePrinter().job.explicitlyBegun) return kOk;
  return EndPrintJob();
}

uint16_t EndPrintJob() {
  Job& job = ThePrinter().job;
  if (job.fd < 0) return kOk;
  // Closed before waitpid: a command reading to the end of its input would otherwise never exit,
  // and the wait would hang.
  uint16_t result = ::close(job.fd) == 0 ? kOk : kWriteFault;
  job.fd = -1;
  job.explicitlyBegun = false;
  if (job.child > 0) {
    int status = 0;
    while (::waitpid(job.child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result = kWriteFault;
    job.child = -1;
  }
  return result;
}

}  // namespace dos
