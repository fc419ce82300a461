// velmarc-extension-bench: the cost of a call into an extension library (records
// made and copied back at the boundary) against a builtin call doing the same work,
// both measured in this run. Prints Google Benchmark's table, then
// "name extension_ns builtin_ns ratio" (ratio = extension / builtin).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "extension/NativeLoader.h"
#include "vm/BuiltinDispatch.h"
#include "vm/Instruction.h"
#include "vm/Machine.h"

namespace {

constexpr int kCalls = 1000;

// Builtin slot 4 gives its first argument back, as the probe library's function 4.
class EchoBuiltin : public vm::BuiltinDispatch {
 public:
  bool call(uint32_t, vm::Value* args, uint32_t count, vm::Value& result, vm::MachineAccess&) override {
    if (count) result = args[0];
    return true;
  }
};

// kCalls calls of function 4 with one argument, each result popped.
std::vector<vm::Instruction> program(vm::Op push, uint32_t library) {
  std::vector<vm::Instruction> code;
  for (int i = 0; i < kCalls; ++i) {
    code.push_back(vm::Instruction::make(push, 0));
    code.push_back(vm::Instruction::make(vm::Op::LibraryCall, 4 | 1u << 16 | library << 24));
    code.push_back(vm::Instruction::make(vm::Op::Pop));
  }
  code.push_back(vm::Instruction::make(vm::Op::Halt));
  return code;
}

void runCalls(benchmark::State& state, vm::Op push, bool extension) {
  EchoBuiltin builtins;
  vm::Machine machine(&builtins, nullptr);
  std::vector<vm::NativeLibrary> libraries{{u"reserved", nullptr}, {u"probe", nullptr}};
  extension::NativeLoader loader({PROBE_LIBRARY_DIR}, nullptr);
  loader.load(libraries[1], machine);
  if (!libraries[1].entry) state.SkipWithError("the probe library was not found");
  machine.load(vm::Program{{}, {}, {}, std::move(libraries)});
  std::vector<vm::Instruction> code = program(push, extension ? 1 : 0);
  for (auto _ : state) {
    machine.load(vm::Program{{}, code, {u"a text of some thirty characters"}, {}});
    machine.run();
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_ExtensionInt(benchmark::State& s) { runCalls(s, vm::Op::CInt, true); }
void BM_BuiltinInt(benchmark::State& s) { runCalls(s, vm::Op::CInt, false); }
void BM_ExtensionString(benchmark::State& s) { runCalls(s, vm::Op::CString, true); }
void BM_BuiltinString(benchmark::State& s) { runCalls(s, vm::Op::CString, false); }
BENCHMARK(BM_ExtensionInt);
BENCHMARK(BM_BuiltinInt);
BENCHMARK(BM_ExtensionString);
BENCHMARK(BM_BuiltinString);

// Keeps each benchmark's time per call for the ratios.
class Ratios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) perCall[r.benchmark_name()] = r.GetAdjustedRealTime() / kCalls;
  }
  std::map<std::string, double> perCall;  // in the reporter's unit (ns)
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Ratios reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::pair<const char*, const char*> kinds[] = {{"Int", "an int"}, {"String", "a string"}};
  for (auto [kind, argument] : kinds) {
    double ext = reporter.perCall[std::string("BM_Extension") + kind];
    double builtin = reporter.perCall[std::string("BM_Builtin") + kind];
    if (builtin > 0)
      std::printf("call with %s argument: extension %.1f ns, builtin %.1f ns, ratio %.2f\n", argument, ext, builtin,
                  ext / builtin);
  }
  return 0;
}
