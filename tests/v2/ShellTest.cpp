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

struct Outcome {
  int status = -1;
  std::string err;
};

Outcome run(const std::string& args, const std::string& script = "") {
  const fs::path dir = fs::path(testing::TempDir()) / ("vcshellv2-" + std::to_string(getpid()));
  fs::create_directories(dir / "root");
  std::ofstream(dir / "script") << script;
  const std::string cmd = "timeout 60 " + std::string(VCSHELLV2_PATH) + " --headless --root='" + (dir / "root").string() +
                          "' --script='" + (dir / "script").string() + "' " + args + " >/dev/null 2>'" +
                          (dir / "err").string() + "' </dev/null";
  const int status = std::system(cmd.c_str());
  Outcome o;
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
  std::ofstream(file, std::ios::binary) << std::string("\xb8\x0b\0\0", 4) << std::string(96, '\0');  // 3000
  Outcome o = run("'" + file.string() + "'");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err.rfind("msgbox \"Fail to execute\": VelmarCv2 runtime cannot recoginize the program\\nPlease visit ", 0), 0u)
      << o.err;
  EXPECT_NE(o.err.find("vcshellv2: " + file.string() + ": not an applet of the older formats"), std::string::npos) << o.err;
  fs::remove(file);
}

}  // namespace

#include "v2/host/OlderRuntime.h"

namespace {

TEST(V2Shell, TheConsolesPlace) {
  platform::RECT r = v2::consoleRect(240, 320);
  EXPECT_EQ(r.left, 12);
  EXPECT_EQ(r.top, 38);
  EXPECT_EQ(r.right - r.left, 216);
  EXPECT_EQ(r.bottom - r.top, 228);
}

}  // namespace
