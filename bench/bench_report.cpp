#include "bench/bench_report.h"

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace bench {

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

SideResult RunSide(const std::function<std::vector<double>()>& side) {
  SideResult result;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return result;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return result;
  if (child == 0) {
    close(pipeEnds[0]);
    const std::vector<double> times = side();
    const size_t count = times.size();
    bool written = write(pipeEnds[1], &count, sizeof count) == sizeof count;
    if (count > 0)
      written = written && write(pipeEnds[1], times.data(), count * sizeof(double)) ==
                               static_cast<ssize_t>(count * sizeof(double));
    _exit(written ? 0 : 1);
  }
  close(pipeEnds[1]);
  size_t count = 0;
  if (read(pipeEnds[0], &count, sizeof count) == sizeof count && count > 0 && count < 100) {
    result.phaseSeconds.resize(count);
    result.ok = read(pipeEnds[0], result.phaseSeconds.data(), count * sizeof(double)) ==
                static_cast<ssize_t>(count * sizeof(double));
  }
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  result.ok = result.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return result;
}

void PrintComparison(const std::vector<std::string>& phases, const std::string& peer,
                     const SideResult& karto, const SideResult& other) {
  if (!karto.ok || !other.ok) {
    std::printf("benchmark failed (%s side)\n", karto.ok ? peer.c_str() : "karto");
    return;
  }
  for (size_t i = 0; i < phases.size() && i < karto.phaseSeconds.size() && i < other.phaseSeconds.size(); ++i)
    std::printf("%s: karto %.3f s, %s %.3f s, ratio %.2f\n", phases[i].c_str(), karto.phaseSeconds[i],
                peer.c_str(), other.phaseSeconds[i], karto.phaseSeconds[i] / other.phaseSeconds[i]);
  std::printf("peak memory: karto %.0f MB, %s %.0f MB\n", karto.peakMegabytes, peer.c_str(), other.peakMegabytes);
}

std::string MakeTemporaryDirectory(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

void RemoveDirectory(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace bench
