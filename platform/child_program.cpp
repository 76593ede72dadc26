/*
 * Turns a DOS path and parameters, or a request for a shell, into an argument list and a starting
 * folder, then runs that as a host process and waits for its end. PlanProgram picks between direct
 * execution and the runner line, whose placeholders it fills in; PlanShell needs neither. RunChild
 * takes either plan and reports only whether the exec worked. The runner line is shared state that
 * SetRunnerLine must set before a DOS program can be planned.
 */
#include "platform/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/drive.h"
#include "platform/drive_table.h"

namespace dos {

namespace {

// Empty until SetRunnerLine is called, which PlanProgram treats as having no runner.
std::optional<std::string>& Runner() {
  static std::optional<std::string> line;
  return line;
}

std::string Extension(std::string_view dosPath) {
  const std::string name = LastPart(std::string(dosPath));
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : UpperCase(name.substr(dot + 1));
}

bool IsDosProgramName(std::string_view dosPath) {
  const std::string extension = Extension(dosPath);
  return extension == "EXE" || extension == "COM" || extension == "BAT";
}

bool IsExecutableHostFile(const std::string& host) {
  struct stat st {};
  // Directories often carry the execute bit too, hence the test for a regular file.
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(host.c_str(), X_OK) == 0;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
}

// Where a child starts: the host folder of the current DOS directory, the home
// folder when that lies on an image.
std::string StartingFolder() {
  const uint8_t drive = GetCurrentDrive();
  Drive* place = MountedDrive(drive);
  std::string host;
  if (place == nullptr || place->HostPath(CurrentDirectoryOf(drive), host) != kOk) return HomeFolder();
  return host;
}

// The words of the parameters, split at blanks.
std::vector<std::string> ParameterWords(std::string_view parameters) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < parameters.size();) {
    const auto start = parameters.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it; min turns npos into the end of the text. "/A  B" gives
    // "/A" and "B", and quotes have no meaning here.
    const auto end = std::min(parameters.find(' ', start), parameters.size());
    words.push_back(cp437::ToUtf8(parameters.substr(start, end - start)));
    at = end;
  }
  return words;
}

void Replace(std::string& word, std::string_view placeholder, const std::string& value) {
  // The search goes on behind the inserted value, so a value that contains the placeholder can't
  // loop forever.
  for (auto at = word.find(placeholder); at != std::string::npos; at = word.find(placeholder, at + value.size()))
    word.replace(at, placeholder.size(), value);
}

uint16_t ErrorOfExec(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return kFileNotFound;
    case ENOMEM: return kInsufficientMemory;
    default: return kAccessDenied;  // EACCES, E2BIG, ENOEXEC and the like
  }
}

// Restores a signal's disposition when the run is over.
class IgnoredSignal {
 public:
  // Keeps the previous disposition for the destructor; a copy would restore it twice, so copying
  // is deleted.
  explicit IgnoredSignal(int signal) : signal_(signal) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(signal_, &ignore, &previous_);
  }
  ~IgnoredSignal() { sigaction(signal_, &previous_, nullptr); }
  IgnoredSignal(const IgnoredSignal&) = delete;
  IgnoredSignal& operator=(const IgnoredSignal&) = delete;

 private:
  int signal_;
  struct sigaction previous_ {};
};

}  // namespace

void SetRunnerLine(std::optional<std::string> line) { Runner() = std::move(line); }
const std::optional<std::string>& RunnerLine() { return Runner(); }

// Quotes group blanks and may sit inside a word: run "a b"c "" gives run, a bc and an empty word.
// inWord is what lets the empty word through. An unclosed quote or a line without words returns
// false.
bool SplitRunnerLine(std::string_view line, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool inWord = false, quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has no guaranteed content, so it is cleared before the next word.
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return !quoted && !words.empty();
}

// A DOS program extension is enough by itself, without looking at the file; any other name needs a
// host file with the execute bit.
bool IsProgramFile(std::string_view dosPath) {
  if (IsDosProgramName(dosPath)) return true;
  ResolvedPath resolved;
  std::string host;
  return ResolvePath(dosPath, resolved) == kOk &&
         MountedDrive(resolved.drive)->HostPath(resolved.path, host) == kOk && IsExecutableHostFile(host);
}

uint16_t PlanProgram(std::string_view dosPath, std::string_view parameters, ChildProgram& child) {
  child = ChildProgram{};
  ResolvedPath resolved;
  if (const uint16_t error = ResolvePath(dosPath, resolved)) return error == kInvalidDrive ? uint16_t{kPathNotFound} : error;
  Drive* drive = MountedDrive(resolved.drive);
  DirEntry entry;
  if (const uint16_t error = drive->Stat(resolved.path, entry)) return error;
  if (entry.attributes & (kDirectory | kVolumeLabel)) return kAccessDenied;
  std::string host;
  const bool haveHost = drive->HostPath(resolved.path, host) == kOk;
  child.directory = StartingFolder();
  // The execute bit goes before the extension, so an executable .EXE runs directly and not through
  // the runner.
  if (haveHost && IsExecutableHostFile(host)) {
    child.arguments.push_back(host);
    for (std::string& word : ParameterWords(parameters)) child.arguments.push_back(std::move(word));
    return kOk;
  }
  if (!IsDosProgramName(resolved.path)) return kAccessDenied;
  std::vector<std::string> words;
  if (!RunnerLine() || !SplitRunnerLine(*RunnerLine(), words)) return kInvalidFunction;
  const std::string fullPath = cp437::ToUtf8(std::string(1, static_cast<char>('A' + resolved.drive)) + ":" + resolved.path);
  // Cuts trailing blanks. For empty or all-blank text the search gives npos, and npos + 1 is 0,
  // which leaves an empty string.
  const std::string params = cp437::ToUtf8(parameters.substr(0, parameters.find_last_not_of(' ') + 1));
  for (std::string& word : words) {
    // Only a word that is exactly {params} vanishes when there are none; otherwise it becomes one
    // argument holding all of them, blanks included.
    if (word == "{params}" && params.empty()) continue;
    // The runner wants a host path, but the file has none on this drive.
    if (word.find("{hostpath}") != std::string::npos && !haveHost) return kAccessDenied;
    Replace(word, "{dospath}", fullPath);
    Replace(word, "{hostpath}", host);
    Replace(word, "{drive}", drive->HostPlace());
    // Filled in last, so placeholders typed as parameters stay plain text.
    Replace(word, "{params}", params);
    child.arguments.push_back(std::move(word));
  }
  return kOk;
}

ChildProgram PlanShell() {
  ChildProgram child;
  const char* comspec = std::getenv("COMSPEC");
  const char* shell = std::getenv("SHELL");
  // COMSPEC wins over SHELL, then /bin/sh; a variable set to nothing counts as unset.
  child.arguments.push_back(comspec && *comspec ? comspec : shell && *shell ? shell : "/bin/sh");
  child.directory = StartingFolder();
  return child;
}

uint16_t RunChild(const ChildProgram& child) {
  if (child.arguments.empty()) return kFileNotFound;
  std::vector<char*> argv;
  // The pointers refer to the strings in child.arguments, which must stay unchanged until the
  // exec.
  for (const std::string& argument : child.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The child reports a failed exec through a pipe that the exec itself closes.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return kInsufficientMemory;
  // Set before the fork, so Ctrl-C meant for the child can't end KARTO at any moment of the run.
  const IgnoredSignal interrupt(SIGINT), quit(SIGQUIT);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return kInsufficientMemory;
  }
  // Ignored signals and the signal mask survive an exec, so the child resets both or the program
  // could not be interrupted.
  if (pid == 0) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    int error = 0;
    // A folder that can't be entered is reported like a failed exec, and the program is not tried.
    if (!child.directory.empty() && ::chdir(child.directory.c_str()) != 0) error = errno;
    if (error == 0) {
      ::execvp(argv[0], argv.data());
      error = errno;
    }
    // After the report the child leaves through _exit, which skips the exit handlers and buffers
    // copied from the parent.
    const ssize_t written = ::write(report[1], &error, sizeof error);
    (void)written;
    ::_exit(127);
  }
  ::close(report[1]);
  // The parent has closed its write end, so this read ends either with the child's errno or, once
  // a successful exec closes the other one, with 0 bytes.
  int error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  // Waits for the child's end and reaps it, also after a failed exec; the exit status is not used.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A whole int means the exec failed, so ENOENT becomes kFileNotFound; 0 bytes mean the program
  // ran.
  return got == static_cast<ssize_t>(sizeof error) ? ErrorOfExec(error) : uint16_t{kOk};
}

}  // namespace dos
