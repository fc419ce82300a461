// A child writes to both stores and is killed at a random point, a hundred times.
// After each kill both files pass SQLite's integrity check and hold exactly the
// changes the child reported as done, plus at most the one it was making when it
// died, and that one whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "tests/platform/sqlstore/CrashSteps.h"

namespace {

using namespace crash_test;

struct Change {
  char kind;
  int i;
};

// The change the child makes after `c`.
Change following(Change c) {
  switch (c.kind) {
    case kValue: return {kRecord, c.i};
    case kRecord: return {kTree, c.i};
    case kTree: return c.i >= 2 ? Change{kTreeDeleted, c.i - 2} : Change{kValue, c.i + 1};
    case kTreeDeleted: return c.i >= 1 ? Change{kRecordDeleted, c.i - 1} : Change{kValue, c.i + 3};
    default: return {kValue, c.i + 4};
  }
}

// What the stores should hold.
struct Model {
  std::set<int> values, records, trees;
  void apply(Change c) {
    switch (c.kind) {
      case kValue: values.insert(c.i); break;
      case kRecord: records.insert(c.i); break;
      case kTree: trees.insert(c.i); break;
      case kTreeDeleted: trees.erase(c.i); break;
      default: records.erase(c.i); break;
    }
  }
  friend bool operator==(const Model&, const Model&) = default;
};

int numberAfter(const std::u16string& name, size_t prefix) {
  std::string digits;
  for (size_t k = prefix; k < name.size(); ++k) digits.push_back(char(name[k]));
  return std::atoi(digits.c_str());
}

std::string integrity(const std::string& file) {
  sqlite3* db = nullptr;
  std::string out = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

class CrashLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    // In memory where the host has it: a killed process loses nothing that the
    // host's page cache holds, so the syncs to disk would only cost time here.
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/velmarc-crash-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    folder = tmpl;
    auto store = objectstore::ObjectStore::open(folder);
    ASSERT_TRUE(store);
    objectstore::SORTORDERSPEC byStep{kStepProperty, 0};
    ASSERT_NE(store->ceCreateDatabase(u"crash", 1, {&byStep, 1}), 0u);
    ASSERT_TRUE(registry::Registry::open(folder));
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Starts the child from step `start`, lets it report `reports` changes, kills it
  // and gives every change it reported.
  std::vector<Change> runAndKill(int start, int reports) {
    // Both ends above 3 and closed at exec, so the child holds only its copy at 3.
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    int fds[2];
    for (int k = 0; k < 2; ++k) {
      fds[k] = ::fcntl(pipeFds[k], F_DUPFD_CLOEXEC, 10);
      ::close(pipeFds[k]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    std::string from = std::to_string(start);
    char* argv[] = {const_cast<char*>(CRASH_CHILD), folder.data(), from.data(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, CRASH_CHILD, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    FILE* in = ::fdopen(fds[0], "r");
    std::vector<Change> changes;
    char kind;
    int i;
    auto readOne = [&] {
      if (std::fscanf(in, " %c %d", &kind, &i) != 2) return false;
      changes.push_back({kind, i});
      return true;
    };
    while (int(changes.size()) < reports && readOne()) {
    }
    ::kill(pid, SIGKILL);
    while (readOne()) {  // reports written before it died
    }
    std::fclose(in);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
    return changes;
  }

  // What the stores hold, each entry checked whole.
  Model read() {
    Model m;
    auto reg = registry::Registry::open(folder);
    EXPECT_TRUE(reg);
    if (!reg) return m;
    for (const std::u16string& name : reg->valueNames(registry::HKEY_LOCAL_MACHINE, u"Crash\\Values")) {
      int i = numberAfter(name, 1);
      EXPECT_EQ(reg->getDword(registry::HKEY_LOCAL_MACHINE, u"Crash\\Values", name), DWORD(i));
      m.values.insert(i);
    }
    for (const std::u16string& name : reg->subKeyNames(registry::HKEY_LOCAL_MACHINE, u"Crash")) {
      if (name == u"Values") continue;
      int i = numberAfter(name, 4);
      EXPECT_EQ(reg->getDword(registry::HKEY_LOCAL_MACHINE, treePath(i) + u"\\Sub", u"n"), DWORD(i));
      m.trees.insert(i);
    }
    auto store = objectstore::ObjectStore::open(folder);
    EXPECT_TRUE(store);
    if (!store) return m;
    objectstore::CEOID db = 0;
    HANDLE h = store->ceOpenDatabase(&db, u"crash", 0, objectstore::CEDB_AUTOINCREMENT);
    std::vector<objectstore::CEPROPVAL> props;
    while (store->ceReadRecordProps(h, nullptr, 0, &props)) {
      EXPECT_EQ(props.size(), 5u);
      if (props.size() != 5) continue;
      int i = props[0].val.lVal;
      std::vector<objectstore::CEPROPVAL> expected = recordOf(i);
      for (size_t n = 0; n < 5; ++n) {
        EXPECT_EQ(props[n].propid, expected[n].propid);
        EXPECT_EQ(props[n].val.lVal, expected[n].val.lVal);
        EXPECT_EQ(props[n].val.lpwstr, expected[n].val.lpwstr);
        EXPECT_EQ(props[n].val.blob, expected[n].val.blob);
      }
      m.records.insert(i);
    }
    return m;
  }

  std::string folder;
};

TEST_F(CrashLoop, AKilledWriterLeavesEveryCommittedChangeAndNothingHalfDone) {
  std::mt19937 random(20261218);
  Model model;
  int start = 0;
  for (int round = 0; round < 100; ++round) {
    // Kills now and then before the first report too, while the child opens the stores.
    std::vector<Change> reported = runAndKill(start, int(random() % 13));
    Change inFlight = reported.empty() ? Change{kValue, start} : following(reported.back());
    for (Change c : reported) model.apply(c);
    ASSERT_EQ(integrity(folder + "/" + registry::Registry::kFileName), "ok") << "round " << round;
    ASSERT_EQ(integrity(folder + "/" + objectstore::ObjectStore::kFileName), "ok") << "round " << round;
    Model withInFlight = model;
    withInFlight.apply(inFlight);
    Model actual = read();
    ASSERT_TRUE(actual == model || actual == withInFlight) << "round " << round << ": not the committed changes";
    model = actual;
    // The next run begins the step after the one it was killed in.
    start = inFlight.i + (inFlight.kind == kTreeDeleted ? 2 : inFlight.kind == kRecordDeleted ? 3 : 0) + 1;
  }
  EXPECT_GT(model.values.size(), 50u);
}

}  // namespace
