// The file builtins in a real headless vcshell: a scripted Open dialog, and an
// applet that reads its own resource file, which is gone after the run.
#include <gtest/gtest.h>
#include <unistd.h>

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

class VcshellFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir = stdfs::path(testing::TempDir()) /
          ("vcshell-files-" + std::to_string(getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(dir);
    root = dir / "root";
    stdfs::create_directories(root / "My Documents");
  }
  void TearDown() override { stdfs::remove_all(dir); }

  // Runs the fixture from \My Documents on this root; standard output.
  std::string run(const std::string& fixture, const std::string& script) {
    stdfs::copy_file(stdfs::path(FIXTURE_DIR) / (fixture + ".app"), root / "My Documents" / (fixture + ".app"));
    std::ofstream(dir / "script") << script;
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
  for (char c : std::string("\\My Documents\\resource.app")) sum += c;
  std::string name = "\\temp\\" + std::to_string(sum) + "_3.tmp";
  EXPECT_EQ(run("resource", ""), name + "\nresource\n");
  EXPECT_TRUE(stdfs::is_empty(root / "temp"));
}

}  // namespace
