/*
 * Tests the display layer without opening a window: the choice of display, the headless
 * framebuffer and its input queue, the waits DisplayPump asks for, and clipboard line breaks.
 * Drawing goes to the shared GDI screen, and a HeadlessDisplay picks it up on present() or
 * screenshot(). Input runs the other way: post() queues events and pumpInput() hands them to a
 * sink. The screen setting is shared by the whole process, so the headless fixture restores the
 * default before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/display/DisplayPump.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/HostClipboard.h"
#include "platform/display/Png.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"

namespace platform::display {
namespace {

// The option wins first, then the headless setting, where "0" counts as off. Otherwise one
// non-empty display name is enough for SDL; an empty name counts as none.
TEST(DisplayChoiceTest, HeadlessWhenForcedOrWithoutADisplay) {
  struct Case {
    bool option;
    const char *headless, *x11, *wayland;
    DisplayKind expected;
  };
  const Case cases[] = {
      {false, nullptr, ":0", nullptr, DisplayKind::Sdl},
      {false, nullptr, nullptr, "wayland-0", DisplayKind::Sdl},
      {false, nullptr, nullptr, nullptr, DisplayKind::Headless},
      {false, nullptr, "", "", DisplayKind::Headless},
      {true, nullptr, ":0", nullptr, DisplayKind::Headless},
      {false, "1", ":0", nullptr, DisplayKind::Headless},
      {false, "0", ":0", nullptr, DisplayKind::Sdl},
  };
  for (const Case& k : cases) EXPECT_EQ(chooseDisplay(k.option, k.headless, k.x11, k.wayland), k.expected);
}

// Writes each call into one string, so a single comparison checks both order and values: a pen
// down at (3, 4) becomes "pen0@3,4 ". The double-tap flag and the last key flag are left out.
class Recorder : public InputSink {
 public:
  void pen(PenAction a, int x, int y, bool) override { log += "pen" + std::to_string(int(a)) + "@" + std::to_string(x) + "," + std::to_string(y) + " "; }
  void key(UINT vk, bool down, bool) override { log += (down ? "down" : "up") + std::to_string(vk) + " "; }
  void character(char16_t c) override { log += "char" + std::to_string(int(c)) + " "; }
  void close() override { log += "close "; }
  std::string log;
};

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { gdi::configureScreen({}); }
  void TearDown() override { gdi::configureScreen({}); }
  static void fill(RECT r, int brush) {
    HDC dc = gdi::GetDC(0);
    gdi::FillRect(dc, &r, HBRUSH(gdi::GetStockObject(brush)));
    gdi::ReleaseDC(0, dc);
  }
};

TEST_F(HeadlessTest, FramebufferFollowsTheScreen) {
  HeadlessDisplay d;
  d.present();
  ASSERT_EQ(d.width(), 240);
  ASSERT_EQ(d.height(), 320);
  EXPECT_EQ(d.frame()[0], 0xF8FCF8u);  // 16-bit white, as the device reports it
  // Right and bottom edges are exclusive, so this blackens two pixels, x 10 and 11 of row 20. A
  // pixel's index is y * width + x, here 20 * 240 + 10 = 4810.
  fill({10, 20, 12, 21}, gdi::BLACK_BRUSH);
  d.present();
  EXPECT_EQ(d.frame()[20 * 240 + 10], 0u);
  EXPECT_EQ(d.frame()[20 * 240 + 11], 0u);
  EXPECT_EQ(d.frame()[20 * 240 + 12], 0xF8FCF8u);

  // The next present() has to take up the new size, 100 * 50 = 5000 pixels. With 32 bits, white
  // keeps all its bits.
  gdi::configureScreen({100, 50, 32});
  d.present();
  EXPECT_EQ(d.width(), 100);
  EXPECT_EQ(d.frame().size(), 5000u);
  EXPECT_EQ(d.frame()[0], 0xFFFFFFu);
}

TEST_F(HeadlessTest, PostedInputIsDeliveredInOrder) {
  HeadlessDisplay d;
  Recorder r;
  d.post(InputEvent::penEvent(PenAction::Down, 3, 4));
  d.post({InputEvent::keyEvent(13, true), InputEvent::charEvent(u'\r'), InputEvent::closeEvent()});
  d.pumpInput(r, 0);
  EXPECT_EQ(r.log, "pen0@3,4 down13 char13 close ");
  r.log.clear();
  // Delivered events leave the queue, so a second pump finds nothing.
  d.pumpInput(r, 0);
  EXPECT_EQ(r.log, "");

  // A waiting pump wakes up for input posted from another thread.
  std::thread poster([&] { d.post(InputEvent::penEvent(PenAction::Up, 1, 2)); });
  // A pump may return before the other thread has posted, so it is tried again. At 100 ms each,
  // the 100 tries end a failing test after about ten seconds.
  for (int i = 0; i < 100 && r.log.empty(); ++i) d.pumpInput(r, 100);
  poster.join();
  EXPECT_EQ(r.log, "pen2@1,2 ");
}

TEST_F(HeadlessTest, ScreenshotIsAPngOfTheDeviceScreen) {
  fill({0, 0, 240, 320}, gdi::BLACK_BRUSH);
  HDC dc = gdi::GetDC(0);
  gdi::SetPixel(dc, 5, 6, RGB(255, 0, 0));
  gdi::ReleaseDC(0, dc);
  HeadlessDisplay d;
  // The process ID keeps test runs at the same time from sharing a file.
  std::string path = (std::filesystem::temp_directory_path() / ("velmarc-shot-" + std::to_string(::getpid()) + ".png")).string();
  // No present() comes first: a screenshot has to fetch the current screen by itself.
  ASSERT_TRUE(d.screenshot(path));
  std::optional<gdi::Picture> shot = readPng(path);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 240);
  EXPECT_EQ(shot->height, 320);
  // The 16-bit screen keeps 5 bits of red, so 255 comes back as 0xF8.
  EXPECT_EQ(shot->at(5, 6), RGB(0xF8, 0, 0));
  EXPECT_EQ(shot->at(0, 0), 0u);
  std::remove(path.c_str());
  EXPECT_FALSE(d.screenshot("/nonexistent-dir/x.png"));
}

// Records how long the pump asks it to wait for input.
class WaitRecorder : public Display {
 public:
  // frames is what showsFrames() will answer, the one thing that differs between the two runs of
  // the test below.
  explicit WaitRecorder(bool frames) : frames_(frames) {}
  DisplayKind kind() const override { return DisplayKind::Headless; }
  void present() override { ++presents; }
  bool showsFrames() const override { return frames_; }
  void pumpInput(InputSink&, int timeoutMs) override { waits.push_back(timeoutMs); }
  void wake() override {}
  int presents = 0;
  std::vector<int> waits;

 private:
  bool frames_;
};

// A window is shown once a frame, so the host's waits end by the next frame; the
// headless framebuffer is read only when asked for, so an idle host thread sleeps
// until something wakes it instead of waking sixty times a second during a run.
TEST(DisplayPumpTest, OnlyADisplayThatShowsFramesEndsTheWaitsAtEachFrame) {
  const int frameMs = int(DisplayPump::kFrame.count());
  for (bool frames : {true, false}) {
    SCOPED_TRACE(frames ? "window" : "headless");
    WaitRecorder display(frames);
    {
      DisplayPump pump(display);
      // The three requests are a wait without limit, a long wait and no wait.
      pump.pump(-1);
      pump.pump(5000);
      pump.pump(0);
    }
    ASSERT_EQ(display.waits.size(), 3u);
    if (frames) {
      // The unlimited and the long wait are both cut to the time left in the frame. The lower
      // bound of 1 matters because a wait of 0 would make the host loop spin.
      for (int w : {display.waits[0], display.waits[1]}) {
        EXPECT_GE(w, 1);
        EXPECT_LE(w, frameMs);
      }
    } else {
      EXPECT_EQ(display.waits, (std::vector<int>{-1, 5000, 0}));
    }
    // A request not to wait stays 0 with either kind of display.
    EXPECT_EQ(display.waits[2], 0);
    EXPECT_GE(display.presents, 1);
  }
  // Ties the real headless display to the false case above.
  EXPECT_FALSE(HeadlessDisplay().showsFrames());
}

TEST(HostClipboardTest, KeepsTextWithDeviceLineBreaks) {
  // Only a bare line feed gains a carriage return; the pair already there must not be doubled.
  setHostClipboardText(u"one\ntwo\r\nthree");
  EXPECT_EQ(hostClipboardText(), u"one\r\ntwo\r\nthree");
  // The way back drops a carriage return only in front of a line feed, so the lone one after b
  // stays.
  EXPECT_EQ(toHostLineBreaks(u"a\r\nb\rc"), u"a\nb\rc");
  EXPECT_EQ(toDeviceLineBreaks(u"\n\r\n"), u"\r\n\r\n");
}

}  // namespace
}  // namespace platform::display
