// The system builtins in a real headless vcshell: programs and documents that it
// starts (their output is seen), scheduled runs, the help viewer, and settings
// that last from one run to the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/clock/DeviceClock.h"
#include "platform/fs/FileSystem.h"
#include "platform/shell/RunSchedule.h"

namespace {

namespace stdfs = std::filesystem;

std::string slurp(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class VcshellSystem : public testing::Test {
 protected:
  void SetUp() override {
    dir = stdfs::path(testing::TempDir()) /
          ("vcshell-system-" + std::to_string(getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(dir);
    root = dir / "root";
    stdfs::create_directories(root / "My Documents");
    stdfs::create_directories(root / "Windows");
    install("hello");
  }
  void TearDown() override { stdfs::remove_all(dir); }

  void install(const std::string& fixture) {
    stdfs::copy_file(stdfs::path(FIXTURE_DIR) / (fixture + ".app"), root / "My Documents" / (fixture + ".app"),
                     stdfs::copy_options::overwrite_existing);
  }

  // Runs vcshell with the words after it; its exit status. Standard output goes to
  // `out`, where the processes it starts write too.
  int vcshell(const std::string& words) {
    std::string cmd = "timeout 60 " + std::string(VCSHELL_PATH) + " --headless --root='" + root.string() + "' " +
                      words + " >>'" + (dir / "out").string() + "' 2>>'" + (dir / "err").string() + "' </dev/null";
    return WEXITSTATUS(std::system(cmd.c_str()));
  }
  int runApplet(const std::string& fixture) {
    install(fixture);
    return vcshell("'" + (root / "My Documents" / (fixture + ".app")).string() + "'");
  }
  // Waits until the output holds `text` (the started processes run on their own).
  bool outputHas(const std::string& text) {
    for (int i = 0; i < 600; ++i) {
      if (slurp(dir / "out").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  size_t count(const std::string& text) {
    const std::string out = slurp(dir / "out");
    size_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  }
  std::vector<std::u16string> pending() {
    auto files = platform::fs::FileSystem::open(root.string());
    return platform::shell::RunSchedule::open(files->systemFolder())->pending();
  }

  stdfs::path dir, root;
};

constexpr char kHello[] = "hello from a started applet\n";

TEST_F(VcshellSystem, ShellexecStartsAppletsAndDocumentsButNoHostProgram) {
  std::ofstream(root / "My Documents" / "readme.txt") << "Read me first.\n";
  const stdfs::path marker = dir / "host-program-ran";
  std::ofstream(root / "My Documents" / "tool.sh") << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
  stdfs::permissions(root / "My Documents" / "tool.sh", stdfs::perms::owner_all);
  EXPECT_EQ(runApplet("launch"), 0) << slurp(dir / "err");
  EXPECT_TRUE(outputHas(kHello)) << slurp(dir / "out");
  EXPECT_TRUE(outputHas("help \\My Documents\\readme.txt\nRead me first.\n")) << slurp(dir / "out");
  EXPECT_EQ(slurp(dir / "out").substr(0, 8), "1\n1\n0\n0\n");
  EXPECT_FALSE(stdfs::exists(marker));
}

TEST_F(VcshellSystem, AShortcutMadeByAnAppletStartsItsTarget) {
  EXPECT_EQ(runApplet("shortcut"), 0) << slurp(dir / "err");
  EXPECT_TRUE(outputHas(kHello)) << slurp(dir / "out");
  EXPECT_EQ(slurp(root / "My Documents" / "Hello.lnk"), "25#\"\\My Documents\\hello.app\"");
}

TEST_F(VcshellSystem, ARunDueWhenARuntimeStartsRunsOnce) {
  EXPECT_EQ(runApplet("schedule"), 0) << slurp(dir / "err");
  EXPECT_EQ(slurp(dir / "out").substr(0, 2), "1\n");
  // The applet's own process may have started it already; --run-due starts it if not.
  EXPECT_EQ(vcshell("--run-due"), 0) << slurp(dir / "err");
  EXPECT_TRUE(outputHas(kHello)) << slurp(dir / "out");
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(vcshell("--run-due"), 0);
  EXPECT_EQ(count(kHello), 1u);
}

TEST_F(VcshellSystem, RunDueStartsWhatIsDueAndLeavesWhatIsNot) {
  {
    auto files = platform::fs::FileSystem::open(root.string());
    auto schedule = platform::shell::RunSchedule::open(files->systemFolder());
    platform::clock::SYSTEMTIME past{2001, 1, 0, 1, 0, 0, 0, 0}, future{30000, 1, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(schedule->CeRunAppAtTime(u"\\My Documents\\hello.app", &past));
    ASSERT_TRUE(schedule->CeRunAppAtTime(u"\\My Documents\\later.app", &future));
  }
  EXPECT_EQ(vcshell("--run-due"), 0) << slurp(dir / "err");
  EXPECT_TRUE(outputHas(kHello));
  EXPECT_EQ(pending(), std::vector<std::u16string>{u"\\My Documents\\later.app"});
}

TEST_F(VcshellSystem, ARuntimeStartsWhatIsDueWhenItStarts) {
  {
    auto files = platform::fs::FileSystem::open(root.string());
    platform::clock::SYSTEMTIME past{2001, 1, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(platform::shell::RunSchedule::open(files->systemFolder())
                    ->CeRunAppAtTime(u"\\My Documents\\hello.app", &past));
  }
  EXPECT_EQ(runApplet("idle"), 0) << slurp(dir / "err");
  EXPECT_TRUE(outputHas(kHello)) << slurp(dir / "out");
  EXPECT_TRUE(pending().empty());
}

TEST_F(VcshellSystem, RunDueRefusesAnAppletAndAnUnusableRoot) {
  EXPECT_EQ(vcshell("--run-due x.app"), 2);
  EXPECT_NE(slurp(dir / "err").find("vcshell: --run-due: takes no applet"), std::string::npos);
  std::ofstream(dir / "file") << "";
  std::string cmd = std::string(VCSHELL_PATH) + " --root='" + (dir / "file").string() + "' --run-due 2>/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
}

TEST_F(VcshellSystem, IdleTimeoutsLastFromOneRunToTheNext) {
  EXPECT_EQ(runApplet("idle"), 0);
  EXPECT_EQ(runApplet("idle"), 0);
  EXPECT_EQ(slurp(dir / "out"), "180\n181\n");
}

TEST_F(VcshellSystem, ShowhelpStartsTheHelpViewer) {
  std::ofstream(root / "Windows" / "intro.htm")
      << "<title>Intro</title><h1>Welcome</h1><p>See <a href=\"more.htm\">more</a>.</p>";
  EXPECT_EQ(runApplet("help"), 0) << slurp(dir / "err");
  EXPECT_TRUE(outputHas("help \\Windows\\intro.htm\ntitle: Intro\n# Welcome\nSee [more](\\Windows\\more.htm).\n"))
      << slurp(dir / "out");
}

}  // namespace
