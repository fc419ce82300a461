// Start-up and memory of vcshell beside lua5.4, measured in the same run: the time
// from process start to the applet's first instruction (its first console byte on
// standard output) and the peak resident memory of a headless run of a small
// applet, against the whole run of `lua5.4 -e ''`. Medians of several runs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sample {
  double startMs;  // to the first output byte, or to the exit when there is none
  long peakKb;
};

Sample runOnce(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  char c;
  bool got = read(out[0], &c, 1) == 1;
  auto t1 = std::chrono::steady_clock::now();
  while (read(out[0], &c, 1) == 1) {
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  auto t2 = std::chrono::steady_clock::now();
  double ms = std::chrono::duration<double, std::milli>((got ? t1 : t2) - t0).count();
  return {ms, usage.ru_maxrss};
}

Sample median(const std::vector<std::string>& args, int runs) {
  std::vector<double> times;
  std::vector<long> peaks;
  for (int i = 0; i < runs; ++i) {
    Sample s = runOnce(args);
    times.push_back(s.startMs);
    peaks.push_back(s.peakKb);
  }
  std::sort(times.begin(), times.end());
  std::sort(peaks.begin(), peaks.end());
  return {times[times.size() / 2], peaks[peaks.size() / 2]};
}

}  // namespace

int main() {
  char root[] = "/tmp/velmarc-startup-XXXXXX";
  if (!mkdtemp(root)) return 1;
  const int runs = 21;
  Sample vc = median({VCSHELL, "--headless", std::string("--root=") + root, STARTUP_APPLET}, runs);
  Sample lua = median({VELMARC_LUA, "-e", ""}, runs);
  std::printf("%-34s %14s %12s\n", "", "start-up (ms)", "peak (KiB)");
  std::printf("%-34s %14.2f %12ld\n", "vcshell --headless startup.app", vc.startMs, vc.peakKb);
  std::printf("%-34s %14.2f %12ld\n", "lua5.4 -e ''", lua.startMs, lua.peakKb);
  std::string cleanup = std::string("rm -rf '") + root + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
