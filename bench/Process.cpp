// velmarc-process-bench: what users run, timed as whole processes. Each case runs
// `vcshell --headless APPLET` (vcshellv2 for older applets) and the same work in lua5.4, each run its own process,
// the two alternating, best of several runs each. Prints per case the times to exit,
// their ratio against the case's target, and vcshell's time to its first output byte
// and peak memory beside lua5.4's; checks that both wrote the same output.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLimitMs = 60000;  // a run that takes longer is stopped and reported

struct Sample {
  double exitMs = -1;       // from the start to the end of the process; -1 when stopped or failed
  double firstByteMs = -1;  // to the first byte on standard output
  long peakKb = 0;
  std::string output;
};

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

Sample runOnce(const std::vector<std::string>& args) {
  Sample s;
  int out[2];
  if (pipe(out) != 0) return s;
  auto t0 = Clock::now();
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
  char buf[65536];
  bool stopped = false;
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    int left = kLimitMs - int(msSince(t0));
    if (left <= 0 || poll(&p, 1, left) <= 0) {
      kill(pid, SIGKILL);
      stopped = true;
      break;
    }
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    if (s.output.empty()) s.firstByteMs = msSince(t0);
    s.output.append(buf, size_t(n));
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!stopped && WIFEXITED(status) && WEXITSTATUS(status) == 0) s.exitMs = msSince(t0);
  s.peakKb = usage.ru_maxrss;
  return s;
}

void keepBest(Sample& best, Sample s) {
  if (s.exitMs < 0) return;
  if (best.exitMs < 0 || s.exitMs < best.exitMs) {
    if (best.firstByteMs >= 0 && best.firstByteMs < s.firstByteMs) s.firstByteMs = best.firstByteMs;
    best = std::move(s);
  } else if (s.firstByteMs >= 0 && s.firstByteMs < best.firstByteMs) {
    best.firstByteMs = s.firstByteMs;
  }
}

struct Case {
  const char* name;
  const char* program;           // VCSHELL or VCSHELLV2
  const char* applet;            // in the bench build folder
  std::vector<std::string> lua;  // arguments after lua5.4
  double target;                 // the ratio to stay at or below
  bool sameOutput;               // both write the same text
  int runs;
};

// "-" for a figure that is missing.
std::string fixed(double v, int digits) {
  if (v < 0) return "-";
  char b[32];
  std::snprintf(b, sizeof b, "%.*f", digits, v);
  return b;
}

}  // namespace

int main() {
  char root[] = "/tmp/velmarc-process-bench-XXXXXX";
  if (!mkdtemp(root)) return 1;
  const std::string lua = std::string(VELMARC_BENCH_SOURCES) + "/lua/";
  const std::vector<Case> cases = {
      {"start-up", VCSHELL, "startup.app", {"-e", ""}, 3.0, false, 21},
      {"fib", VCSHELL, "fib.app", {lua + "fib.lua"}, 1.0, true, 7},
      {"loop", VCSHELL, "loop.app", {lua + "loop.lua"}, 1.0, true, 5},
      {"conwriteln", VCSHELL, "conlines.app", {lua + "conlines.lua"}, 3.0, true, 5},
      // Older applets on vcshellv2.
      {"fib_v2", VCSHELLV2, "fib_v2.app", {lua + "fib.lua"}, 1.0, true, 7},
      {"loop_v2", VCSHELLV2, "loop_v2.app", {lua + "loop.lua"}, 1.0, true, 5},
  };
  bool ok = true;
  std::printf("%-11s %11s %9s %7s %7s   %13s %11s %11s\n", "case", "vcshell_ms", "lua_ms", "ratio", "target",
              "first_byte_ms", "peak_KiB", "lua_KiB");
  for (const Case& c : cases) {
    std::vector<std::string> ours = {c.program, "--headless", std::string("--root=") + root,
                                     std::string(VELMARC_BENCH_APPLETS) + "/" + c.applet};
    std::vector<std::string> theirs = {VELMARC_LUA};
    theirs.insert(theirs.end(), c.lua.begin(), c.lua.end());
    Sample best, bestLua;
    for (int i = 0; i < c.runs; ++i) {
      Sample s = runOnce(ours);
      const bool finished = s.exitMs >= 0;
      keepBest(best, std::move(s));
      keepBest(bestLua, runOnce(theirs));
      if (!finished) break;  // stopped at the limit or failed: once is enough
    }
    double ratio = best.exitMs >= 0 && bestLua.exitMs > 0 ? best.exitMs / bestLua.exitMs : -1;
    std::printf("%-11s %11s %9s %7s %7.1f   %13s %11ld %11ld%s\n", c.name, fixed(best.exitMs, 1).c_str(),
                fixed(bestLua.exitMs, 1).c_str(), fixed(ratio, 2).c_str(), c.target,
                fixed(best.firstByteMs, 1).c_str(), best.peakKb, bestLua.peakKb,
                ratio < 0 ? "  (did not finish)" : ratio > c.target ? "  (over target)" : "");
    if (c.sameOutput && best.exitMs >= 0 && best.output != bestLua.output) {
      std::fprintf(stderr, "%s: outputs differ (vcshell %zu bytes, lua %zu bytes)\n", c.name, best.output.size(),
                   bestLua.output.size());
      ok = false;
    }
  }
  std::string cleanup = std::string("rm -rf '") + root + "'";
  return std::system(cleanup.c_str()) == 0 && ok ? 0 : 1;
}
