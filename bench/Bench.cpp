// velmarc-bench: each benchmark applet on our machine and the same algorithm in
// Lua (lua5.4), best of three runs each, in one run of this program. Prints
// "name ours_ms lua_ms ratio" (ratio = ours / lua5.4) and checks that both
// produced the same output.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "applet/Loader.h"
#include "builtins/BuiltinTable.h"
#include "v2/Loader.h"
#include "v2/TableBuiltins.h"
#include "v2/VelmarCPU.h"
#include "tools/run/ConsoleBuiltins.h"
#include "tools/run/HostText.h"
#include "vm/Machine.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Run {
  double ms;
  std::string output;
};

Run runOurs(const std::vector<uint8_t>& file) {
  std::string output;
  tools::HostText text;
  tools::ConsoleBuiltins builtins([&](std::u16string_view s) { output += text.convert(s); });
  vm::Machine machine(&builtins, nullptr);
  auto start = Clock::now();
  applet::loadAndRun(machine, file, u"\\bench.app");
  return {msSince(start), output};
}

// An older applet on the older machine, with the same console builtins.
Run runOursV2(const std::vector<uint8_t>& file) {
  std::string output;
  tools::HostText text;
  tools::ConsoleBuiltins builtins([&](std::u16string_view s) { output += text.convert(s); });
  builtins::BuiltinTable table(v2::slots());
  v2::TableBuiltins adapter(table, builtins);
  auto start = Clock::now();
  v2::LoadResult loaded = v2::load(file);
  if (!loaded.image) return {-1, ""};
  v2::VelmarCPU cpu(*loaded.image, &adapter, nullptr);
  cpu.run();
  return {msSince(start), output};
}

Run runLua(const std::string& script) {
  std::string output;
  auto start = Clock::now();
  FILE* p = popen((std::string(VELMARC_LUA) + " " + script).c_str(), "r");
  if (!p) return {-1, ""};
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int status = pclose(p);
  return {status == 0 ? msSince(start) : -1, output};
}

template <typename F>
Run bestOfThree(F run) {
  Run best = run();
  for (int i = 0; i < 2; ++i) {
    Run r = run();
    if (r.ms >= 0 && (best.ms < 0 || r.ms < best.ms)) best = r;
  }
  return best;
}

}  // namespace

int main() {
  bool same = true;
  std::printf("%-10s %10s %10s %8s\n", "name", "ours_ms", "lua_ms", "ratio");
  // Each applet beside the Lua script of the same algorithm; the _v2 ones are
  // older applets on the older machine.
  struct Bench {
    const char* name;
    const char* lua;
  };
  for (const Bench& b : {Bench{"fib", "fib"}, Bench{"loop", "loop"}, Bench{"strings", "strings"},
                         Bench{"fib_v2", "fib"}, Bench{"loop_v2", "loop"}}) {
    const char* name = b.name;
    std::ifstream in(std::string(VELMARC_BENCH_APPLETS) + "/" + name + ".app", std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s.app is missing: build the bench target\n", name);
      return 1;
    }
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool older = v2::load(file).image.has_value();
    Run ours = bestOfThree([&] { return older ? runOursV2(file) : runOurs(file); });
    Run lua = bestOfThree([&] { return runLua(std::string(VELMARC_BENCH_SOURCES) + "/lua/" + b.lua + ".lua"); });
    if (lua.ms < 0) {
      std::printf("%-10s %10.1f %10s %8s\n", name, ours.ms, "-", "-");
      continue;
    }
    std::printf("%-10s %10.1f %10.1f %8.2f\n", name, ours.ms, lua.ms, ours.ms / lua.ms);
    if (ours.output != lua.output) {
      std::fprintf(stderr, "%s: outputs differ (ours %zu bytes, lua %zu bytes)\n", name, ours.output.size(),
                   lua.output.size());
      same = false;
    }
  }
  return same ? 0 : 1;
}
