// platform-demo as a person or a pipeline runs it: headless with a script, and in
// an SDL2 window on a virtual X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/display/Png.h"

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the command did not exit normally, so it cannot be mistaken for a
// success.
struct DemoRun {
  int exitCode = -1;
  std::string err;
};

// Pixels lie row by row, three bytes each in the order red, green, blue. In an image 240 wide,
// pixel (150, 1) starts at (1 * 240 + 150) * 3 = 1170. pixel() does not check its range, so
// callers check the size first.
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  unsigned pixel(int x, int y) const {
    const unsigned char* p = &rgb[size_t(y * width + x) * 3];
    return unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2];
  }
};

struct DemoTest : ::testing::Test {
  // The process id and the test name keep runs that go on at the same time out of each other's
  // folder, which TearDown deletes.
  fs::path dir = fs::temp_directory_path() / ("velmarc-demo-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  DemoRun run(const std::string& script, const std::string& prefix, const std::string& options) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program reads it.
    std::ofstream(dir / "script.txt") << script;
    // Everything runs inside dir, so relative names in scripts and redirections land there. An
    // inherited VELMARC_HEADLESS is removed so that it cannot influence the run. The prefix stands
    // behind timeout, so the 60 seconds cover a wrapper such as xvfb-run as well.
    std::string cmd = "cd '" + dir.string() + "' && env -u VELMARC_HEADLESS timeout 60 " + prefix + " '" PLATFORM_DEMO "' " +
                      options + " --script=script.txt 2> err.txt > out.txt";
    DemoRun r;
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code itself, so it has to be unpacked first.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir / "err.txt");
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
  }

  std::optional<Image> load(const std::string& name) {
    std::optional<platform::gdi::Picture> picture = platform::display::readPng((dir / name).string());
    if (!picture) return std::nullopt;
    Image img{picture->width, picture->height, {}};
    // A COLORREF keeps red in its lowest byte. RGB(0, 40, 112) is 0x702800, is stored as 0, 40,
    // 112, and pixel() gives it back as 0x002870, the form of the constants below.
    for (platform::COLORREF c : picture->pixels)
      img.rgb.insert(img.rgb.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    return img;
  }
};

// The 565 screen keeps 5 or 6 bits a channel.
bool near(unsigned a, unsigned b) {
  // Each channel is compared on its own, so a difference in one cannot carry into the next.
  // Keeping five bits turns 212 into 208, which is 4 off and within the 8 allowed.
  for (int shift : {0, 8, 16}) {
    int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > 8 || d < -8) return false;
  }
  return true;
}

constexpr unsigned kTaskBar = 0x002870;  // RGB(0, 40, 112)
constexpr unsigned kMenuBar = 0xD4D0C8;  // RGB(212, 208, 200)

// A wrong size ends this function at the ASSERTs, before pixel() could read outside the image.
void expectShell(const Image& img) {
  ASSERT_EQ(img.width, 240);
  ASSERT_EQ(img.height, 320);
  EXPECT_TRUE(near(img.pixel(150, 1), kTaskBar));  // above the title and the clock
  EXPECT_TRUE(near(img.pixel(150, 318), kMenuBar));
  // The edit box: a dark border inside the white window, white inside it.
  bool border = false;
  // Looks for the first pixel near the left edge that is neither pure white nor the task bar's
  // colour, so the border's exact column does not matter.
  for (int x = 0; x < 30 && !border; ++x) border = img.pixel(x, 150) != 0xFFFFFF && !near(img.pixel(x, 150), kTaskBar);
  EXPECT_TRUE(border);
  EXPECT_TRUE(near(img.pixel(120, 200), 0xFFFFFF));
}

TEST_F(DemoTest, HeadlessScreenshotShowsTheShell) {
  DemoRun r = run("idle\nscreenshot out.png\n", "", "--headless");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  auto img = load("out.png");
  ASSERT_TRUE(img);
  expectShell(*img);
}

TEST_F(DemoTest, MenuOpensAMessageBoxThatTheScriptAnswers) {
  DemoRun r = run("menu File>Hello\nanswer Cancel\nidle\n", "", "--headless");
  EXPECT_EQ(r.exitCode, 0);
  // The message's line break is expected as a backslash and an n, so the whole message stays on
  // one line of the log.
  EXPECT_NE(r.err.find("msgbox \"Platform demo\": Hello from the device.\\nTap OK.\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("msgbox -> Cancel\n"), std::string::npos) << r.err;
}

TEST_F(DemoTest, RunsInAnSdlWindowUnderXvfb) {
  if (std::system("command -v xvfb-run > /dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  // The window system's own libraries keep some memory until exit: not ours to check.
  DemoRun r = run("idle\nscreenshot out.png\nclose\n", "env ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 640x800x24'",
                  "--zoom=2");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // A run that fell back to headless would pass the picture checks too, so the log must show that
  // it did not.
  EXPECT_EQ(r.err.find("running headless"), std::string::npos) << r.err;
  auto img = load("out.png");
  ASSERT_TRUE(img);
  expectShell(*img);
}

}  // namespace
