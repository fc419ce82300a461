// Launchers of one device started at the same moment: exactly one stays, the
// others bring it forward and end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// Kills the given processes if the test has not finished by then: the last guard
// against a hang, never part of a passing run.
class Watchdog {
 public:
  Watchdog(std::vector<pid_t> pids, std::chrono::seconds limit)
      : thread_([this, pids, limit] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            for (pid_t pid : pids) kill(pid, SIGKILL);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace

TEST(SingleLauncher, OfFifteenStartedAtOnceOneStays) {
  const std::string dir = testing::TempDir() + "/single-launcher-" + std::to_string(getpid());
  fs::remove_all(dir);
  const std::string root = dir + "/root";
  fs::create_directories(root);
  std::ofstream(dir + "/script") << "wait 600000\n";
  const std::string rootOption = "--root=" + root;
  const std::string scriptOption = "--script=" + dir + "/script";

  constexpr int kCount = 15;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kCount; ++i) {
    pid_t child = fork();
    if (child == 0) {
      close(go[1]);
      char b;
      (void)!read(go[0], &b, 1);  // returns when the parent closes its end
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execl(VCSHELL_PATH, VCSHELL_PATH, "--headless", rootOption.c_str(), scriptOption.c_str(), (char*)nullptr);
      _exit(127);
    }
    ASSERT_GT(child, 0);
    children.push_back(child);
  }
  Watchdog watchdog(children, std::chrono::seconds(60));
  close(go[1]);  // all start now
  close(go[0]);

  std::set<pid_t> running(children.begin(), children.end());
  for (int i = 0; i < kCount - 1; ++i) {
    int status = 0;
    pid_t ended = waitpid(-1, &status, 0);
    ASSERT_TRUE(running.erase(ended)) << "not one of the launchers: " << ended;
    // Each one that found another asked it forward; its script could not run.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
  }
  ASSERT_EQ(running.size(), 1u);
  const pid_t stayed = *running.begin();
  EXPECT_EQ(waitpid(stayed, nullptr, WNOHANG), 0);  // still running
  std::vector<std::string> listed;
  for (const auto& e : fs::directory_iterator(root + "/" + platform::fs::kSystemFolderName + "/instances")) {
    listed.push_back(e.path().filename().string());
  }
  EXPECT_EQ(listed, std::vector<std::string>{std::to_string(stayed)});
  kill(stayed, SIGTERM);
  waitpid(stayed, nullptr, 0);
  fs::remove_all(dir);
}
