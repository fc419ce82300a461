// The SDL display in a real window. The test runs itself a second time under
// xvfb-run, where the child case opens the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/display/HostClipboard.h"
#include "platform/display/Png.h"
#include "platform/display/SdlDisplay.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"

namespace platform::display {
namespace {

// Only the presence of this variable counts, not its value. It makes RunsUnderXvfb skip in the
// child, which stops the test from starting itself again.
constexpr const char* kChildVariable = "VELMARC_SDL_CHILD";

// An empty piece of PATH leaves just the program name, which is looked up in the current
// directory. With "/a:/b" (5 characters) start goes 0, 3, 6 and the loop ends.
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

TEST(SdlWindow, RunsUnderXvfb) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "this is the child run";
  if (!onPath("xvfb-run") || !onPath("Xvfb")) GTEST_SKIP() << "xvfb-run or Xvfb is not installed";
  // The link gives the full path of the running binary, so the child starts whatever name or
  // folder this run was started from.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // The single quotes keep the shell from splitting the screen settings or expanding the star in
  // the filter. Joining stderr to stdout puts the child's messages into output for the failure
  // text.
  std::string command = std::string(kChildVariable) +
                        "=1 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x768x24' '" + self +
                        "' --gtest_filter='SdlWindowChild.*' 2>&1";
  std::string output;
  FILE* child = ::popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, child)) output += buffer;
  // pclose waits for the child to end, so the pipe is read to its end first; a child blocked on a
  // full pipe would never finish.
  int status = ::pclose(child);
  EXPECT_EQ(status, 0) << output;
  // A child that skipped its case would pass without showing anything.
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
  EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

class Recorder : public InputSink {
 public:
  void pen(PenAction a, int x, int y, bool) override {
    if (a == PenAction::Down) downAt = {x, y};
  }
  void key(UINT, bool, bool) override {}
  void character(char16_t) override {}
  void close() override { closed = true; }
  // No real press has negative coordinates, so -1,-1 shows that none arrived.
  POINT downAt{-1, -1};
  bool closed = false;
};

TEST(SdlWindowChild, ShowsTheScreenZoomedAndClosesOnRequest) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs under xvfb-run";
  ASSERT_EQ(chooseDisplay(false), DisplayKind::Sdl);
  gdi::configureScreen({});
  HDC dc = gdi::GetDC(0);
  // The right and bottom edges are not filled: the square covers 10 to 19, which zoom 2 turns into
  // window pixels 20 to 39.
  RECT square{10, 10, 20, 20};
  gdi::FillRect(dc, &square, HBRUSH(gdi::GetStockObject(gdi::BLACK_BRUSH)));
  gdi::SetTextColor(dc, RGB(255, 0, 0));
  gdi::ExtTextOutW(dc, 30, 40, 0, nullptr, u"VelmarC", 7, nullptr);
  gdi::ReleaseDC(0, dc);

  std::string error;
  DisplayOptions options;
  options.zoom = 2;
  auto display = SdlDisplay::open(options, error);
  ASSERT_TRUE(display) << error;
  display->present();

  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(display->readWindow(pixels, w, h));
  ASSERT_EQ(w, 480);
  ASSERT_EQ(h, 640);
  auto at = [&](int x, int y) { return pixels[size_t(y) * w + x] & 0xFFFFFF; };
  EXPECT_EQ(at(20, 20), 0u);   // screen pixel 10,10 doubled
  EXPECT_EQ(at(39, 39), 0u);
  EXPECT_EQ(at(40, 40), 0xF8FCF8u);
  EXPECT_EQ(at(19, 20), 0xF8FCF8u);

  // Only the changed part is uploaded again, and shows.
  dc = gdi::GetDC(0);
  gdi::SetPixel(dc, 100, 100, 0);
  gdi::ReleaseDC(0, dc);
  display->present();
  ASSERT_TRUE(display->readWindow(pixels, w, h));
  // Screen pixel 100,100 covers window pixels 200 and 201 both ways; this is its last corner.
  EXPECT_EQ(at(201, 201), 0u);

  std::string shot = (std::filesystem::temp_directory_path() / ("velmarc-sdl-" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(display->screenshot(shot));
  std::optional<gdi::Picture> picture = readPng(shot);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 240);
  EXPECT_EQ(picture->height, 320);
  std::remove(shot.c_str());

  // The desktop clipboard, with the host's line breaks on its side.
  setHostClipboardText(u"copied\r\ntext");
  char* desktopText = SDL_GetClipboardText();
  EXPECT_STREQ(desktopText, "copied\ntext");
  // SDL hands over ownership of the text, which has to go back through SDL_free.
  SDL_free(desktopText);
  EXPECT_EQ(hostClipboardText(), u"copied\r\ntext");

  Recorder recorder;
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.clicks = 1;
  // Odd window coordinates check the rounding: 41 / 2 gives 20 and 61 / 2 gives 30.
  down.button.x = 41;
  down.button.y = 61;
  SDL_PushEvent(&down);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // The press was queued before the quit, so it has been delivered once closed is set. The limit
  // of 50 rounds keeps a lost event from hanging the test.
  for (int i = 0; i < 50 && !recorder.closed; ++i) display->pumpInput(recorder, 20);
  EXPECT_EQ(recorder.downAt.x, 20);
  EXPECT_EQ(recorder.downAt.y, 30);
  EXPECT_TRUE(recorder.closed);
}

}  // namespace
}  // namespace platform::display
