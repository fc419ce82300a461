// The file builtins in a real headless vcshell: a scripted Open dialog, and an
// applet that reads its own resource file, which is gone after the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/HostFile.h"

namespace {

namespace stdfs = std::filesystem;

using test_support::slurp;

class VcshellFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    dir = stdfs::path(testing::TempDir()) /
          ("vcshell-files-" + std::to_string(getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(dir);
    root = dir / "root";
    stdfs::create_directories(root / "My Documents");
  }
  void TearDown() override { stdfs::remove_all(dir); }

  stdfs::path install(const std::string& fixture) {
    stdfs::path to = root / "My Documents" / (fixture + ".app");
    // copy_file fails if the target exists, so a fixture can be installed once per test.
    stdfs::copy_file(stdfs::path(FIXTURE_DIR) / (fixture + ".app"), to);
    return to;
  }

  // Runs the fixture from \My Documents on this root; standard output.
  std::string run(const std::string& fixture, const std::string& script) {
    install(fixture);
    std::ofstream(dir / "script") << script;
    // The quotes keep the space in My Documents from splitting an argument. A run that hangs is
    // ended by timeout after 60 seconds and gives a nonzero status.
    std::string cmd = "timeout 60 " + std::string(VCSHELL_PATH) + " --headless --root='" + root.string() +
                      "' --script='" + (dir / "script").string() + "' '" +
                      (root / "My Documents" / (fixture + ".app")).string() + "' >'" + (dir / "out").string() +
                      "' 2>'" + (dir / "err").string() + "' </dev/null";
    int status = std::system(cmd.c_str());
    EXPECT_EQ(status, 0) << slurp(dir / "err");
    return slurp(dir / "out");
  }

  stdfs::path dir, root;
};

TEST_F(VcshellFiles, AScriptAnswersTheOpenDialogAndTheAppletReadsTheFile) {
  std::ofstream(root / "My Documents" / "a.txt") << "picked by the script";
  EXPECT_EQ(run("opendlg", "file \\My Documents\\a.txt\n"), "picked by the script\n");
}

TEST_F(VcshellFiles, ResourceFilesExistDuringTheRunAndAreDeletedAtShutdown) {
  // The path sum of \My Documents\resource.app.
  int32_t sum = 0;
  // The character codes add up to 2599, so the applet should print \temp\2599_3.tmp.
  for (char c : std::string("\\My Documents\\resource.app")) sum += c;
  std::string name = "\\temp\\" + std::to_string(sum) + "_3.tmp";
  EXPECT_EQ(run("resource", ""), name + "\nresource\n");
  // The folder itself must remain: is_empty throws when the path does not exist.
  EXPECT_TRUE(stdfs::is_empty(root / "temp"));
}

// SIGKILL cannot be caught, so the runtime gets no chance to delete its resource files. The
// process is spawned directly because run() would wait for it to end and gives no process id.
TEST_F(VcshellFiles, ResourceFilesStayAfterACrash) {
  stdfs::path applet = install("waitforever");
  std::string rootOption = "--root=" + root.string();
  std::string appletArg = applet.string();
  // argv points into the two strings above, which must outlive the spawn call.
  char* argv[] = {const_cast<char*>(VCSHELL_PATH), const_cast<char*>("--headless"), rootOption.data(),
                  appletArg.data(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, VCSHELL_PATH, nullptr, nullptr, argv, environ), 0);
  int32_t sum = 0;
  for (char c : std::string("\\My Documents\\waitforever.app")) sum += c;
  // Here the sum is 2925, so the file awaited is 2925_5.tmp. The loop below gives it about 20
  // seconds, 400 turns of 50 ms.
  stdfs::path resource = root / "temp" / (std::to_string(sum) + "_5.tmp");
  // Until the applet runs (its resources are written before it starts).
  for (int i = 0; i < 400 && slurp(resource) != "kept"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Shows that the signal ended the process. Had it exited by itself, the file's survival would
  // say nothing about a crash.
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(slurp(resource), "kept");
}

}  // namespace
