// The registry and the object store through headless vcshell runs that share one
// device root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "platform/objectstore/ObjectStore.h"
#include "platform/registry/Registry.h"
#include "tests/HostFile.h"

namespace {

namespace stdfs = std::filesystem;
using namespace platform;

using test_support::slurp;

// Gives each test a device root of its own, in which several vcshell processes can run one after
// another or together.
class VcshellStores : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    dir = stdfs::path(testing::TempDir()) /
          ("vcshell-stores-" + std::to_string(getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(dir);
    root = dir / "root";
    // start() copies applets into this folder, and copy_file does not create missing directories.
    stdfs::create_directories(root / "My Documents");
    std::ofstream(dir / "script") << "";
  }
  void TearDown() override { stdfs::remove_all(dir); }

  // Starts `fixture`, installed as \My Documents\<as>.app; its output goes to
  // <as>.out and <as>.err.
  pid_t start(const std::string& fixture, const std::string& as) {
    // The installed name can differ from the fixture's, so one applet can run twice at once under
    // two paths with separate output files.
    stdfs::path applet = root / "My Documents" / (as + ".app");
    stdfs::copy_file(stdfs::path(FIXTURE_DIR) / (fixture + ".app"), applet, stdfs::copy_options::overwrite_existing);
    std::string rootOption = "--root=" + root.string();
    std::string scriptOption = "--script=" + (dir / "script").string();
    std::string appletArg = applet.string();
    // argv points into the named strings above, which must stay alive until the spawn call has
    // returned.
    char* argv[] = {const_cast<char*>(VCSHELL_PATH), const_cast<char*>("--headless"), rootOption.data(),
                    scriptOption.data(), appletArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / (as + ".out")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / (as + ".err")).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // Returns without waiting for the child, so each pid has to be handed to finish() to be
    // reaped.
    EXPECT_EQ(posix_spawn(&pid, VCSHELL_PATH, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  // Waits for a run; its standard output.
  std::string finish(pid_t pid, const std::string& as) {
    int status = -1;
    // The output is read only after the process has ended, so it is complete. Death by a signal
    // fails the next check just as a nonzero exit code does.
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << slurp(dir / (as + ".err"));
    return slurp(dir / (as + ".out"));
  }
  std::string run(const std::string& fixture) { return finish(start(fixture, fixture), fixture); }
  std::string systemFolder() { return (root / fs::kSystemFolderName).string(); }

  stdfs::path dir, root;
};

TEST_F(VcshellStores, WhatOneRunWritesTheNextReads) {
  // The registry write's status, a record written, the refused property type.
  EXPECT_EQ(run("store_write"), "0\n1\n0\n");
  // In a headless run the message box is written to standard error, so the refusal is looked for
  // there.
  EXPECT_NE(slurp(dir / "store_write.err").find("msgbox \"Database Error\": Unsupport Database Value Type"),
            std::string::npos)
      << slurp(dir / "store_write.err");
  // A second process shares nothing with the first but the device root, so these values must have
  // come from the stored files.
  EXPECT_EQ(run("store_read"), "7\nkept\n1\nrecord text\n");
  // The stores are in the system folder, out of the applets' reach.
  EXPECT_TRUE(stdfs::exists(stdfs::path(systemFolder()) / registry::Registry::kFileName));
  EXPECT_TRUE(stdfs::exists(stdfs::path(systemFolder()) / objectstore::ObjectStore::kFileName));
}

TEST_F(VcshellStores, TwoRuntimesWriteTheSameKeyAndDatabaseAtOnce) {
  // Both are started before either is waited for, so that their writes can overlap.
  pid_t a = start("store_writer", "a");
  pid_t b = start("store_writer", "b");
  EXPECT_EQ(finish(a, "a"), "errors 0\n");
  EXPECT_EQ(finish(b, "b"), "errors 0\n");

  // Opened once both writers have exited, so the checks see the final state.
  auto reg = registry::Registry::open(systemFolder());
  ASSERT_TRUE(reg);
  auto store = objectstore::ObjectStore::open(systemFolder());
  ASSERT_TRUE(store);
  for (std::u16string writer : {u"\\My Documents\\a.app", u"\\My Documents\\b.app"}) {
    for (int i = 0; i < 100; ++i) {
      // Value names are the applet's path followed by the number, such as \My Documents\a.app7,
      // which must hold 7.
      std::u16string name = writer;
      for (char c : std::to_string(i)) name.push_back(char16_t(c));
      EXPECT_EQ(reg->getDword(registry::HKEY_LOCAL_MACHINE, u"Software\\Shared", name), DWORD(i));
    }
  }
  // Every record: the writer's path and a number; each number once per writer.
  objectstore::CEOID id = 0;
  // An id of 0 opens the database by name. With auto-increment each read steps to the next record,
  // which is what ends the loop below.
  HANDLE h = store->ceOpenDatabase(&id, u"Shared", 0, objectstore::CEDB_AUTOINCREMENT);
  ASSERT_NE(h, objectstore::INVALID_HANDLE_VALUE);
  std::map<std::u16string, std::vector<int>> numbers;
  std::vector<objectstore::CEPROPVAL> props;
  while (store->ceReadRecordProps(h, nullptr, 0, &props)) {
    // The lines below index both properties, so a record of another size has to stop the test
    // here.
    ASSERT_EQ(props.size(), 2u);
    numbers[props[0].val.lpwstr].push_back(props[1].val.lVal);
  }
  ASSERT_EQ(numbers.size(), 2u);
  for (auto& [writer, list] : numbers) {
    std::vector<int> expected(100);
    for (int i = 0; i < 100; ++i) expected[i] = i;
    // Records of the two writers may be interleaved, so order is not checked. Sorted, each list
    // must be exactly 0 to 99, which exposes a lost record as well as a doubled one.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, expected);
  }
}

}  // namespace
