// vcshellv2 started by itself: its own launcher, and the refusal of every file that
// is not an older applet (the "Fail to execute" box, then status 2).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// What one finished run left behind. A status of -1 means the process did not exit by itself, for
// instance because a signal ended it, so it matches no real exit status.
struct Outcome {
  int status = -1;
  std::string err;
};

// Runs the shell headless to its end and gathers status and error output. args is pasted into a
// command line as it stands, so a caller quotes paths itself. The folder is named by the process
// id and deleted on return, so each call starts with an empty root.
Outcome run(const std::string& args, const std::string& script = "") {
  const fs::path dir = fs::path(testing::TempDir()) / ("vcshellv2-" + std::to_string(getpid()));
  fs::create_directories(dir / "root");
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the child reads it.
  std::ofstream(dir / "script") << script;
  const std::string cmd = "timeout 60 " + std::string(VCSHELLV2_PATH) + " --headless --root='" + (dir / "root").string() +
                          "' --script='" + (dir / "script").string() + "' " + args + " >/dev/null 2>'" +
                          (dir / "err").string() + "' </dev/null";
  const int status = std::system(cmd.c_str());
  Outcome o;
  // std::system gives a wait status, not an exit code; it must be taken apart before it can be
  // compared with 0 or 2.
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(dir / "err");
  std::stringstream s;
  s << in.rdbuf();
  o.err = s.str();
  fs::remove_all(dir);
  return o;
}

TEST(V2Shell, WithoutAnAppletItIsItsOwnLauncher) {
  Outcome o = run("", "menu Shell>Refresh\nmenu Shell>Exit\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
}

TEST(V2Shell, FilesOfOtherFormatsAreRefused) {
  const fs::path file = fs::path(testing::TempDir()) / ("v3-" + std::to_string(getpid()) + ".app");
  // The explicit length keeps the two zero bytes, which a plain C string would lose. Read low byte
  // first, 0xB8 + 0x0B * 256 is 184 + 2816 = 3000; the zeros fill the file up to 100 bytes.
  std::ofstream(file, std::ios::binary) << std::string("\xb8\x0b\0\0", 4) << std::string(96, '\0');  // 3000
  Outcome o = run("'" + file.string() + "'");
  EXPECT_EQ(o.status, 2);
  // rfind from position 0 can match only at the start, so the box has to be the first thing
  // written.
  EXPECT_EQ(o.err.rfind("msgbox \"Fail to execute\": VelmarCv2 runtime cannot recoginize the program\\nPlease visit ", 0), 0u)
      << o.err;
  EXPECT_NE(o.err.find("vcshellv2: " + file.string() + ": not an applet of the older formats"), std::string::npos) << o.err;
  fs::remove(file);
}

}  // namespace

#include <chrono>
#include <thread>

#include "platform/fs/FileSystem.h"
#include "platform/shell/RunSchedule.h"
#include "v2/host/OlderRuntime.h"

namespace {

// A file that does not exist yet gives an empty string, which lets the waiting loop below call
// this at any time.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The schedule is the device's: vcshellv2 starts what fell due as vcshell does.
TEST(V2Shell, StartsWhatIsDueWhenItStarts) {
  const fs::path dir = fs::path(testing::TempDir()) / ("vcshellv2-due-" + std::to_string(getpid()));
  const fs::path root = dir / "root";
  // The output is opened for appending, so text left by an earlier process with the same id would
  // otherwise count as this run's.
  fs::remove_all(dir);
  fs::create_directories(root / "My Documents");
  fs::create_directories(root / "Windows");
  fs::copy_file(HELLO_APP, root / "My Documents" / "hello.app");
  {
    auto files = platform::fs::FileSystem::open(root.string());
    platform::clock::SYSTEMTIME past{2001, 1, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(
        platform::shell::RunSchedule::open(files->systemFolder())->CeRunAppAtTime(u"\\My Documents\\hello.app", &past));
  }
  std::ofstream(dir / "script") << "menu Shell>Exit\n";
  const std::string cmd = "timeout 60 " + std::string(VCSHELLV2_PATH) + " --headless --root='" + root.string() +
                          "' --script='" + (dir / "script").string() + "' >>'" + (dir / "out").string() + "' 2>&1 </dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0) << slurp(dir / "out");
  // The started applet runs in a process of its own: its line comes when it comes.
  bool started = false;
  // At most 600 waits of 50 ms, about 30 seconds, and it stops at the first sight of the line.
  for (int i = 0; i < 600 && !started; ++i) {
    started = slurp(dir / "out").find("hello from a started applet") != std::string::npos;
    if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(started) << slurp(dir / "out");
  auto files = platform::fs::FileSystem::open(root.string());
  // A schedule opened afresh from the same root must be empty: the entry is used up by the start.
  EXPECT_TRUE(platform::shell::RunSchedule::open(files->systemFolder())->pending().empty());
  fs::remove_all(dir);
}

// On a 240 by 320 screen the width is 240 - 24 = 216, which leaves 12 on both sides, and the
// rectangle runs from 38 down to 38 + 228 = 266.
TEST(V2Shell, TheConsolesPlace) {
  platform::RECT r = v2::consoleRect(240, 320);
  EXPECT_EQ(r.left, 12);
  EXPECT_EQ(r.top, 38);
  EXPECT_EQ(r.right - r.left, 216);
  EXPECT_EQ(r.bottom - r.top, 228);
}

}  // namespace
