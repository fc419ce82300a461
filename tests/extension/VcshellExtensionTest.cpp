// Extension libraries as vcshell finds them: a library in the applet's own folder
// comes before the one beside the runtime.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/HostFile.h"

namespace {

namespace stdfs = std::filesystem;

using test_support::slurp;

TEST(VcshellExtension, TheAppletsOwnFolderComesBeforeTheRuntimes) {
  stdfs::path dir = stdfs::path(testing::TempDir()) / ("vcshell-extension-" + std::to_string(getpid()));
  stdfs::remove_all(dir);
  stdfs::create_directories(dir / "root");
  stdfs::copy_file(stdfs::path(EXTENSION_FIXTURES) / "ownfolder.app", dir / "ownfolder.app");
  auto run = [&] {
    std::string cmd = "timeout 60 '" + std::string(VCSHELL) + "' --headless --irda=none --root='" +
                      (dir / "root").string() + "' '" + (dir / "ownfolder.app").string() + "' >'" +
                      (dir / "out").string() + "' 2>'" + (dir / "err").string() + "' </dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(slurp(dir / "err"), "");
    return slurp(dir / "out");
  };
  EXPECT_EQ(run(), "0\n");  // the socket extension beside vcshell: sockaccept of no socket
  stdfs::copy_file(stdfs::path(EXTENSION_TEST_LIBS) / "plain.so", dir / "libvcnet300.so");
  EXPECT_EQ(run(), "42\n");
  stdfs::remove_all(dir);
}

}  // namespace
