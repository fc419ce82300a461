// velmarc-store-bench: registry and database builtins through the builtin call path,
// on a device folder of the host's disk (every write a synced transaction), each
// beside the floor it cannot beat: one prepared SQLite statement in its own
// transaction with the same settings. Prints the ratios (ours / raw SQLite) last.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "builtins/BuiltinTable.h"
#include "builtins/Call.h"
#include "builtins/Runtime.h"
#include "builtins/data/database/DatabaseBuiltins.h"
#include "builtins/data/registry/RegistryBuiltins.h"
#include "platform/objectstore/ObjectStore.h"
#include "platform/registry/Registry.h"
#include "vm/MachineAccess.h"

namespace {

using NoMemory = vm::NoMachineMemory;

// A device folder with both stores and the builtins that use them.
struct Device {
  // Opens both stores in one new folder and lends them to the runtime as raw pointers, while the
  // unique_ptr members keep ownership. The table starts with names and no functions, so only the
  // builtins that the two add calls fill in can be called through this device.
  Device() {
    char tmpl[] = "/tmp/velmarc-store-bench-XXXXXX";
    folder = ::mkdtemp(tmpl);
    registry = platform::registry::Registry::open(folder);
    store = platform::objectstore::ObjectStore::open(folder);
    runtime.registry = registry.get();
    runtime.objectStore = store.get();
    builtins::data::addRegistryBuiltins(table);
    builtins::data::addDatabaseBuiltins(table);
  }
  // The stores are closed before their folder is deleted. Left to the members' own destruction,
  // they would close only after this body had run, with their files already removed.
  ~Device() {
    registry.reset();
    store.reset();
    std::filesystem::remove_all(folder);
  }
  // Runs one builtin by name: the name gives the slot number, the number the slot, and the slot's
  // function gets a Call over the argument vector. The name must be one that the registry or
  // database family has registered, since neither the slot nor its function is tested. The name
  // search is repeated at each call, so the timed loops include it.
  const vm::Value& call(const char* name, std::vector<vm::Value> args) {
    const builtins::BuiltinSlot* s = table.slot(unsigned(table.find(name)));
    // This form of Call takes the argument count as the capacity too, so an argument read past the
    // vector gives the none value instead of touching memory outside it.
    builtins::Call c(args.data(), uint32_t(args.size()), result, machine, runtime);
    s->fn(c);
    return result;
  }

  std::string folder;
  std::unique_ptr<platform::registry::Registry> registry;
  std::unique_ptr<platform::objectstore::ObjectStore> store;
  builtins::BuiltinTable table;
  NoMemory machine;
  builtins::Runtime runtime;
  // Shared by all calls on this device. The reference that call() returns points here, so a value
  // must be read or copied before the next call overwrites it; a builtin that sets no result
  // leaves the previous one standing.
  vm::Value result;
};

vm::Value I(int32_t v) { return vm::Value::ofInt(v); }
vm::Value S(std::u16string_view v) { return vm::Value::ofString(v); }

void BM_regwriteint(benchmark::State& state) {
  Device d;
  int32_t i = 0;
  // The value goes 1, 2, 3 and so on under one key and name, so no pass writes the number that is
  // already stored.
  for (auto _ : state) d.call("regwriteint", {I(2), S(u"Software\\Bench"), S(u"n"), I(++i)});
  state.SetItemsProcessed(state.iterations());
}
// Wall-clock time is what counts here, because CPU time would leave out the wait for the disk.
// UseRealTime also appends "/real_time" to the reported name, and the ratio lookup in main depends
// on that suffix.
BENCHMARK(BM_regwriteint)->UseRealTime();

void BM_regreadint(benchmark::State& state) {
  Device d;
  // The value is written once before the timed loop, so the loop measures reads of an existing
  // entry and no write.
  d.call("regwriteint", {I(2), S(u"Software\\Bench"), S(u"n"), I(7)});
  // DoNotOptimize makes the compiler treat the number as used, so the read of the result is kept.
  for (auto _ : state) benchmark::DoNotOptimize(d.call("regreadint", {I(2), S(u"Software\\Bench"), S(u"n")}).asInt());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_regreadint)->UseRealTime();

void BM_DBrecwriteprop_new(benchmark::State& state) {
  Device d;
  // DBcreate runs first, while the argument list is being built. Its result is copied into that
  // list as the database id, so DBopen can then overwrite the shared result without losing the id.
  d.call("DBopen", {d.call("DBcreate", {S(u"bench"), I(1)}), S(u"")});
  int32_t i = 0;
  // The arguments are record id, property type, property number and value. Only the value changes
  // between passes, and the device is kept for the whole loop, so whatever earlier passes stored
  // is still there for later ones.
  for (auto _ : state) d.call("DBrecwriteprop", {I(0), I(3), I(1), I(++i)});
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DBrecwriteprop_new)->UseRealTime();

// Seeks by position among 1000 records, each followed by a read of the record reached.
void BM_DBseek_and_read(benchmark::State& state) {
  Device d;
  d.call("DBopen", {d.call("DBcreate", {S(u"bench"), I(1)}), S(u"")});
  // Filling the database happens outside the timed loop. The records get the values 0 to 999 under
  // the same type 3 and number 1 that the timed read asks for.
  for (int32_t i = 0; i < 1000; ++i) d.call("DBrecwriteprop", {I(0), I(3), I(1), I(i)});
  int32_t i = 0;
  for (auto _ : state) {
    // The position runs 0, 1, up to 999 and then starts at 0 again, so it stays within the 1000
    // records however many passes the library chooses.
    d.call("DBseek", {I(0x20), I(i++ % 1000)});
    // The property is read from the current record, so this call depends on the seek just before
    // it. The two calls together count as one item.
    benchmark::DoNotOptimize(d.call("DBrecreadprop", {I(3), I(1)}).asInt());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DBseek_and_read)->UseRealTime();

// The floor: a prepared statement on an SQLite file with the stores' settings.
struct RawSqlite {
  // The template is a local array because mkdtemp writes the generated name over the X characters,
  // which a string literal would not allow.
  RawSqlite() {
    char tmpl[] = "/tmp/velmarc-store-bench-XXXXXX";
    folder = ::mkdtemp(tmpl);
    sqlite3_open((folder + "/raw.db").c_str(), &db);
    // With a write-ahead log and FULL synchronisation, each commit is synced to disk before it
    // returns. An INTEGER PRIMARY KEY is the table's own row id, so finding k = 1 needs no
    // separate index.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE t (k INTEGER PRIMARY KEY, v)",
                 nullptr, nullptr, nullptr);
  }
  ~RawSqlite() {
    // Statements on this connection must be finalized first, as sqlite3_close refuses to close
    // while one is left. The benchmarks finalize theirs in the body, before this destructor runs
    // at the end of their scope.
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  sqlite3* db = nullptr;
};

void BM_sqlite_write(benchmark::State& state) {
  RawSqlite raw;
  sqlite3_stmt* s;
  // Prepared once outside the loop, so compiling the INSERT is not timed. It replaces the row with
  // k = 1 each time, which keeps the table at one row however long the run is.
  sqlite3_prepare_v2(raw.db, "INSERT OR REPLACE INTO t (k, v) VALUES (1, ?)", -1, &s, nullptr);
  int i = 0;
  for (auto _ : state) {
    // IMMEDIATE takes the write lock at the start of the transaction instead of at the first
    // write. BEGIN and COMMIT are passed as text, so their compilation is part of the measured
    // floor.
    sqlite3_exec(raw.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_int(s, 1, ++i);
    sqlite3_step(s);
    // A statement that has been stepped must be reset before it accepts a new binding, so without
    // this the next pass could not bind its value.
    sqlite3_reset(s);
    sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(s);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_sqlite_write)->UseRealTime();

void BM_sqlite_read(benchmark::State& state) {
  RawSqlite raw;
  sqlite3_exec(raw.db, "INSERT INTO t VALUES (1, 7)", nullptr, nullptr, nullptr);
  sqlite3_stmt* s;
  sqlite3_prepare_v2(raw.db, "SELECT v FROM t WHERE k = 1", -1, &s, nullptr);
  for (auto _ : state) {
    sqlite3_exec(raw.db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_step(s);
    // The column has to be read between the step and the reset, because the reset ends the row it
    // belongs to.
    benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
    // Besides readying the statement for the next pass, this ends the SELECT before COMMIT; a
    // query still open would keep its read transaction alive past the commit.
    sqlite3_reset(s);
    sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(s);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_sqlite_read)->UseRealTime();

// Prints the usual console table and also remembers each run's time by its full name, so that main
// can compare pairs after all the benchmarks have finished.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The adjusted time is per iteration in the run's time unit, so runs of different iteration
    // counts can be divided by each other. A name reported again replaces its earlier time.
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  // The library takes its own options, such as a name filter, out of argc and argv here, so this
  // has to come before the run.
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Looks up both times under their reported names and prints their quotient: 30 against a floor
  // of 20 prints 1.50, meaning half as much time again as plain SQLite.
  auto ratio = [&](const char* ours, const char* floor) {
    auto a = reporter.times.find(std::string(ours) + "/real_time");
    auto b = reporter.times.find(std::string(floor) + "/real_time");
    // A filter on the command line can leave either benchmark out; the pair then prints nothing.
    // The test for a positive floor also keeps the division from dividing by zero.
    if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
      std::printf("%s / %s: %.2f\n", ours, floor, a->second / b->second);
  };
  ratio("BM_regwriteint", "BM_sqlite_write");
  ratio("BM_DBrecwriteprop_new", "BM_sqlite_write");
  ratio("BM_regreadint", "BM_sqlite_read");
  // One seek and one property read, two builtin calls, are set against a single SELECT, so this
  // ratio covers more work on its upper side than the regreadint one.
  ratio("BM_DBseek_and_read", "BM_sqlite_read");
  benchmark::Shutdown();
  return 0;
}
