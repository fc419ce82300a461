// Ports in a real headless vcshell: a port that listens on loopback echoes what a
// peer sends, a port on a pseudo-terminal is announced and reached by its path,
// and closing the runtime while the applet waits on a port ends the process.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/HostFile.h"

extern char** environ;

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr auto kGuard = std::chrono::seconds(60);  // the last guard only

using test_support::slurp;

class VcshellPorts : public testing::Test {
 protected:
  void SetUp() override {
    dir = stdfs::path(testing::TempDir()) /
          ("vcshell-ports-" + std::to_string(getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(dir);
    stdfs::create_directories(dir / "root");
  }
  void TearDown() override {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    stdfs::remove_all(dir);
  }

  void start(const std::string& fixture, const std::string& serial, const std::string& script) {
    std::ofstream(dir / "script") << script;
    std::vector<std::string> args = {VCSHELL_PATH, "--headless", "--root=" + (dir / "root").string(),
                                     "--serial=" + serial, "--script=" + (dir / "script").string(),
                                     (stdfs::path(FIXTURE_DIR) / (fixture + ".app")).string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(posix_spawn(&pid, VCSHELL_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  // The first match of `pattern` on standard error, once the runtime has written it.
  std::string awaitStderr(const std::string& pattern) {
    std::regex re(pattern);
    for (auto guard = Clock::now() + kGuard; Clock::now() < guard;) {
      std::smatch m;
      std::string err = slurp(dir / "err");
      if (std::regex_search(err, m, re)) return m.size() > 1 ? m[1].str() : m[0].str();
      ::poll(nullptr, 0, 5);
    }
    ADD_FAILURE() << "no " << pattern << " in " << slurp(dir / "err");
    return "";
  }
  // The exit status, or nullopt when the process has not ended within the guard.
  std::optional<int> awaitExit() {
    for (auto guard = Clock::now() + kGuard; Clock::now() < guard;) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      ::poll(nullptr, 0, 5);
    }
    return std::nullopt;
  }

  stdfs::path dir;
  pid_t pid = -1;
};

std::string receive(int fd, size_t n) {
  std::string out;
  char buf[256];
  for (auto guard = Clock::now() + kGuard; out.size() < n && Clock::now() < guard;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) != 1) continue;
    ssize_t got = ::read(fd, buf, std::min(sizeof buf, n - out.size()));
    if (got <= 0) break;
    out.append(buf, size_t(got));
  }
  return out;
}

// Bytes until they end with `suffix` (or the guard).
std::string receiveUntil(int fd, const std::string& suffix) {
  std::string out;
  for (auto guard = Clock::now() + kGuard; Clock::now() < guard;) {
    if (out.size() >= suffix.size() && out.compare(out.size() - suffix.size(), suffix.size(), suffix) == 0) break;
    std::string more = receive(fd, 1);
    if (more.empty()) break;
    out += more;
  }
  return out;
}

TEST_F(VcshellPorts, AListeningPortEchoesWhatAPeerSends) {
  start("echo", "COM1:=listen:0", "");
  const int port = std::stoi(awaitStderr("vcshell: COM1: listens on 127\\.0\\.0\\.1:([0-9]+)"));
  int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::write(peer, "abc", 3), 3);
  // "ready" reaches the peer only when the peer was there to take it.
  const std::string first = receiveUntil(peer, "abc");
  EXPECT_TRUE(first == "abc" || first == "ready\r\nabc") << first;
  ASSERT_EQ(::write(peer, "\x01\xFFq", 3), 3);  // any byte, and q ends the applet
  EXPECT_EQ(receive(peer, 3), "\x01\xFFq");
  EXPECT_EQ(awaitExit(), std::optional<int>(0)) << slurp(dir / "err");
  EXPECT_EQ(slurp(dir / "out").substr(0, 10), "ready\nabc\x01");
  ::close(peer);
}

TEST_F(VcshellPorts, APseudoTerminalIsAnnouncedAndReachedByItsPath) {
  start("echo", "COM1:=pty", "");
  const std::string path = awaitStderr("vcshell: COM1: is the pseudo-terminal (\\S+)");
  int terminal = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0) << path;
  ASSERT_EQ(::write(terminal, "hi", 2), 2);
  // "ready" went out before anyone read, and waits on the terminal's side.
  EXPECT_EQ(receive(terminal, 9), "ready\r\nhi");
  ASSERT_EQ(::write(terminal, "q", 1), 1);
  EXPECT_EQ(awaitExit(), std::optional<int>(0)) << slurp(dir / "err");
  ::close(terminal);
}

TEST_F(VcshellPorts, ClosingWhileTheSerialWaitThreadWaitsEndsTheProcess) {
  start("echo", "COM1:=pty", "idle\nclose\n");
  EXPECT_EQ(awaitExit(), std::optional<int>(0)) << slurp(dir / "err");
  EXPECT_EQ(slurp(dir / "out"), "ready\n");
}

TEST_F(VcshellPorts, ClosingWhileTheAppletWaitsOnAPortEndsTheProcess) {
  start("blockwait", "COM1:=listen:0", "wait 200\nclose\n");
  // One close: the wait on the applet thread ends with the runtime, so the applet
  // stops and the window closes without a second close.
  EXPECT_EQ(awaitExit(), std::optional<int>(0)) << slurp(dir / "err");
  EXPECT_EQ(slurp(dir / "out"), "");
}

TEST_F(VcshellPorts, AnUnmappedPortDoesNotOpen) {
  start("echo", "COM2:=pty", "");
  EXPECT_EQ(awaitExit(), std::optional<int>(0)) << slurp(dir / "err");
  EXPECT_EQ(slurp(dir / "out"), "no port\n");
}

TEST_F(VcshellPorts, BadSerialOptionsStopTheStart) {
  for (std::string bad : {"COM1=pty", "COM1:=tcp:nohost", "COM1:=dev/tty", "COMX:=pty", "COM1:=listen:99999"}) {
    start("echo", bad, "");
    EXPECT_EQ(awaitExit(), std::optional<int>(2)) << bad;
    EXPECT_NE(slurp(dir / "err").find("vcshell: --serial"), std::string::npos) << slurp(dir / "err");
  }
}

}  // namespace
