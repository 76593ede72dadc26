// The progress line of the batch read-in: drawn over itself on a terminal at most
// ten times a second by the clock it is given, nothing where the stream is no
// terminal; the program itself draws it on a terminal (a pseudo-terminal here)
// and not into a file.
#include "kartei/progress_line.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/kartei/kartei_fixture.h"

namespace karto {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What the line wrote into a memory stream.
class Drawn {
 public:
  Drawn() : stream_(open_memstream(&buffer_, &size_)) {}
  ~Drawn() {
    std::fclose(stream_);
    std::free(buffer_);
  }
  std::FILE* stream() const { return stream_; }
  std::string text() {
    std::fflush(stream_);
    return std::string(buffer_, size_);
  }
  // The lines drawn: each starts with carriage return and erase-line.
  int Drawings() {
    const std::string all = text();
    int count = 0;
    for (std::size_t at = all.find("\r\033[K"); at != std::string::npos; at = all.find("\r\033[K", at + 1))
      if (at + 4 < all.size() && all[at + 4] != '\r') ++count;
    return count;
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

struct PaceCase {
  const char* what;
  std::vector<int> milliseconds;  // the clock at each Show
  std::vector<bool> forced;       // Show with force (missing: false)
  int drawings;
};

TEST(ProgressLine, IsDrawnAtMostTenTimesASecondByItsClock) {
  const std::vector<PaceCase> cases = {
      {"the first one is drawn", {0}, {}, 1},
      {"within a tenth of a second only the first", {0, 10, 50, 99}, {}, 1},
      {"a tenth later the next one", {0, 100, 150, 200, 299, 300}, {}, 4},
      {"a clock that starts late", {5000, 5050, 5100}, {}, 2},
      {"forced ones are drawn whatever the time", {0, 1, 2}, {true, true, true}, 3},
      {"a forced one restarts the pace", {0, 80, 150, 179}, {false, true, false, false}, 2},
      {"a second of calls every millisecond", [] {
         std::vector<int> every;
         for (int ms = 0; ms < 1000; ++ms) every.push_back(ms);
         return every;
       }(), {}, 10},
  };
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    Drawn drawn;
    Clock::time_point now;
    ProgressLine line(drawn.stream(), true, [&now] { return now; });
    for (std::size_t i = 0; i < c.milliseconds.size(); ++i) {
      now = Clock::time_point(milliseconds(c.milliseconds[i]));
      line.Show(i, 10, 0, "a.img", i < c.forced.size() && c.forced[i]);
    }
    EXPECT_EQ(drawn.Drawings(), c.drawings) << drawn.text();
  }
}

TEST(ProgressLine, ShowsImagesFilesAndTheCurrentImageAndIsErasedOnce) {
  Drawn drawn;
  Clock::time_point now;
  ProgressLine line(drawn.stream(), true, [&now] { return now; });
  line.Show(3, 12, 250, "bilder/spiel.img", false);
  line.Clear();
  line.Clear();  // nothing on the screen any more
  EXPECT_EQ(drawn.text(), "\r\033[K3/12 Images, 250 Dateien  bilder/spiel.img\r\033[K");

  // An erased line for a message does not give the next one a start of its own.
  now += milliseconds(20);
  line.Show(4, 12, 260, "bilder/zwei.img", false);
  EXPECT_EQ(drawn.Drawings(), 1) << drawn.text();
}

TEST(ProgressLine, NoTerminalNoLine) {
  Drawn drawn;
  Clock::time_point now;
  ProgressLine line(drawn.stream(), false, [&now] { return now; });
  for (int ms = 0; ms < 1000; ms += 50) {
    now = Clock::time_point(milliseconds(ms));
    line.Show(1, 2, 3, "a.img", ms == 0);
  }
  line.Clear();
  EXPECT_EQ(drawn.text(), "");
  // A memory stream is no terminal: the line that asks for itself draws nothing.
  ProgressLine asked(drawn.stream());
  asked.Show(1, 2, 3, "a.img", true);
  EXPECT_EQ(drawn.text(), "");
}

// kartei einlesen in a pseudo-terminal and with standard error in a file.
class KarteiProgress : public testing::KarteiTest {
 protected:
  void Images() {
    const std::string line = "cd '" + dir_ +
                             "' && export MTOOLS_SKIP_CHECK=1 && mkdir -p bilder && for n in 1 2 3; do "
                             "mkfs.fat -C -n DISK$n bilder/d$n.img 720 && echo x > x.tmp && "
                             "mcopy -i bilder/d$n.img x.tmp ::F$n.TXT; done >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0);
  }

  // The program's standard output and error on one terminal: all it wrote there.
  std::string RunInTerminal(const std::vector<std::string>& arguments, int& exitCode) {
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) testing::ExecKartei(dir_, arguments);
    std::string text;
    if (child < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return text;
  }
};

TEST_F(KarteiProgress, DrawnOnATerminalNotIntoAFile) {
  Images();
  int exitCode = -1;
  const std::string shown = RunInTerminal({"einlesen", "--anlegen", "KAT", "bilder"}, exitCode);
  EXPECT_EQ(exitCode, 0) << shown;
  // The first image is always drawn, and the line is erased before the summary.
  EXPECT_NE(shown.find("\r\033[K0/3 Images, 0 Dateien  bilder/d1.img"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r\033[K3 eingelesen, 0 übersprungen, 0 fehlerhaft; 3 Dateien"), std::string::npos)
      << shown;

  const testing::Outcome inFile = Run({"einlesen", "--anlegen", "ZWEI", "bilder"});
  EXPECT_EQ(inFile.exitCode, 0) << inFile.err;
  EXPECT_EQ(inFile.err, "3 eingelesen, 0 übersprungen, 0 fehlerhaft; 3 Dateien\n");
}

}  // namespace
}  // namespace karto
