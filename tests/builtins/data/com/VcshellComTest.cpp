// The automation builtins in a real headless vcshell on a new device: the shipped
// dictionary is registered, found beside vcshell and driven by an applet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/HostFile.h"

namespace {

namespace stdfs = std::filesystem;

using test_support::slurp;

class VcshellCom : public testing::Test {
 protected:
  void SetUp() override {
    dir = stdfs::path(testing::TempDir()) /
          ("vcshell-com-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(dir);
    stdfs::create_directories(dir);
  }
  void TearDown() override { stdfs::remove_all(dir); }

  // Runs the applet headless on the test's device; its standard output.
  std::string run(const std::string& applet) {
    const std::string cmd = "timeout 60 " + std::string(VCSHELL_PATH) + " --headless --root='" +
                            (dir / "root").string() + "' '" + applet + "' >'" + (dir / "out").string() + "' 2>'" +
                            (dir / "err").string() + "' </dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "err");
    return slurp(dir / "out");
  }

  stdfs::path dir;
};

TEST_F(VcshellCom, ANewDeviceDrivesTheShippedDictionary) {
  // Twice: the first run makes the device and its registry, the second finds both.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(run(std::string(FIXTURE_DIR) + "/dictionary.app"), "1\n0\n1one\n0\n10\n");
    EXPECT_EQ(slurp(dir / "err"), "msgbox \"COM ERROR\": COMInvoke: Error 2: no such key\nmsgbox -> OK\n");
  }
}

TEST_F(VcshellCom, TheTextPatternExampleRuns) {
  EXPECT_EQ(run(EXAMPLE_APPLET), "mail home:ann and work:bob\n2 matches\n");
  EXPECT_EQ(slurp(dir / "err"), "");
}

}  // namespace
