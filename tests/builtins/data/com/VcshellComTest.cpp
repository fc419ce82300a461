// The automation builtins in a real headless vcshell on a new device: the shipped
// dictionary is registered, found beside vcshell and driven by an applet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace stdfs = std::filesystem;

std::string slurp(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(VcshellCom, ANewDeviceDrivesTheShippedDictionary) {
  const stdfs::path dir = stdfs::path(testing::TempDir()) / ("vcshell-com-" + std::to_string(getpid()));
  stdfs::remove_all(dir);
  stdfs::create_directories(dir);
  const std::string applet = std::string(FIXTURE_DIR) + "/dictionary.app";
  // Twice: the first run makes the device and its registry, the second finds both.
  for (int run = 0; run < 2; ++run) {
    const std::string cmd = "timeout 60 " + std::string(VCSHELL_PATH) + " --headless --root='" +
                            (dir / "root").string() + "' '" + applet + "' >'" + (dir / "out").string() + "' 2>'" +
                            (dir / "err").string() + "' </dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "err");
    EXPECT_EQ(slurp(dir / "out"), "1\n0\n1one\n0\n10\n");
    EXPECT_EQ(slurp(dir / "err"), "msgbox \"COM ERROR\": COMInvoke: Error 2: no such key\nmsgbox -> OK\n");
  }
  stdfs::remove_all(dir);
}

}  // namespace
