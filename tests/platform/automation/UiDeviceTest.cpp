// The driver on the real window system: the test's thread plays the host thread and
// keeps handling messages while a script runs on the session's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/automation/Session.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Menu.h"
#include "platform/ui/controls/MessageBox.h"

namespace platform::automation {
namespace {

// Runs the host thread's loop until `done`.
void hostLoop(const std::atomic<bool>& done) {
  // The limit ends a stuck test instead of hanging it, so the loop can return while done is still
  // false.
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done && std::chrono::steady_clock::now() < limit) {
    ui::MSG m;
    // PeekMessageW doesn't wait, so the loop gets back to its check of done even when no message
    // comes. The applet thread's sends are also answered while this loop runs.
    while (ui::PeekMessageW(&m, 0, 0, 0, ui::PM_REMOVE)) {
      ui::TranslateMessage(&m);
      ui::DispatchMessageW(&m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Writes what a window receives into one log as text. The members are static because a window
// procedure is a plain function without an object. The log therefore outlasts a test, and SetUp
// has to clear it. The mutex is needed because watcher threads count entries while the host thread
// adds them.
struct Recorder {
  static inline std::vector<std::string> log;
  static inline std::mutex mutex;
  static void add(std::string s) {
    std::lock_guard lock(mutex);
    log.push_back(std::move(s));
  }
  static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // The position is packed into lp as two signed 16-bit halves, x in the low one. The int16_t
    // casts keep positions left of or above the window negative.
    auto xy = [&] { return std::to_string(int16_t(LOWORD(uint32_t(lp)))) + "," + std::to_string(int16_t(HIWORD(uint32_t(lp)))); };
    switch (msg) {
      case ui::WM_LBUTTONDOWN: add("down " + xy()); return 0;
      case ui::WM_LBUTTONUP: add("up " + xy()); return 0;
      case ui::WM_CHAR: add(std::string("char ") + char(wp)); return 0;
      case ui::WM_COMMAND: add("command " + std::to_string(LOWORD(wp))); return 0;
      // Returning 0 here keeps the message from DefWindowProcW, which would destroy the window. It
      // stays alive, so a second close can be logged.
      case ui::WM_CLOSE: add("close"); return 0;
      // The reply 42 shows that a send brings its result back: two sends add up to 84.
      case ui::WM_USER + 7: add("sent"); return 42;
      // Fills the client area with one known colour for the pixel test. BeginPaint and EndPaint
      // must pair up, also because they mark the area as painted; without that, paint messages
      // would keep coming.
      case ui::WM_PAINT: {
        ui::PAINTSTRUCT ps;
        HDC hdc = ui::BeginPaint(h, &ps);
        RECT r;
        ui::GetClientRect(h, &r);
        HBRUSH b = gdi::CreateSolidBrush(RGB(200, 0, 0));
        gdi::FillRect(hdc, &r, b);
        gdi::DeleteObject(b);
        ui::EndPaint(h, &ps);
        return 0;
      }
    }
    return ui::DefWindowProcW(h, msg, wp, lp);
  }
};

struct UiDeviceTest : ::testing::Test {
  // The process id keeps test runs in parallel processes apart. Tests in one process use the same
  // folder in turn, since TearDown removes it.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("velmarc-auto-" + std::to_string(::getpid()));
  HWND app = 0;
  Activity activity;

  void SetUp() override {
    // Old window state goes first, then the screen gets its size before the bridge connects and
    // the window is made. TearDown disconnects the bridge before it resets the window system.
    ui::resetForTests();
    gdi::configureScreen({240, 320, 16});
    display::connectWindowSystem();
    ui::controls::registerControlClasses();
    std::filesystem::create_directories(dir);
    Recorder::log.clear();
    ui::WNDCLASSW wc;
    wc.lpfnWndProc = &Recorder::proc;
    wc.lpszClassName = u"RecorderApp";
    ui::RegisterClassW(&wc);
    // The window starts 26 pixels down the screen, so screen y 40 arrives as 40 - 26 = 14 in the
    // window.
    app = ui::CreateWindowExW(0, u"RecorderApp", u"App", ui::WS_VISIBLE, 0, 26, 240, 268, 0, 0, 0, 0);
    ui::SetForegroundWindow(app);
    // Characters go to the window with the focus, so the type command needs this to reach the
    // recorder.
    ui::SetFocus(app);
  }
  void TearDown() override {
    display::disconnectWindowSystem();
    ui::resetForTests();
    std::filesystem::remove_all(dir);
  }
  std::string writeScript(const std::string& text) {
    auto p = dir / "script.txt";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before a
    // Session reads it.
    std::ofstream(p) << text;
    return p.string();
  }
};

TEST_F(UiDeviceTest, ScriptInputReachesWindowsAndScreenshotIsWritten) {
  auto shot = (dir / "shot.png").string();
  std::atomic<bool> done{false};
  {
    Session session({writeScript("tap 10 40\ntype hi\nmenu File>Exit\nidle\nscreenshot " + shot + "\nclose\n"), true,
                     [](const std::vector<std::u16string>& path) {
                       // Logs only the number of path parts: File>Exit gives "menu 2".
                       Recorder::add("menu " + std::to_string(path.size()));
                       return true;
                     }},
                    activity);
    session.setMainWindow(app);
    ASSERT_TRUE(session.start());
    // Looks at the log up to 3000 times with 10 ms between, about 30 seconds, and then sets done
    // in either case so that hostLoop returns. It needs its own thread because this one must
    // handle messages.
    std::thread watcher([&] {
      // The script ends with close; the headless end closes once more.
      for (int i = 0; i < 3000 && !done; ++i) {
        {
          std::lock_guard lock(Recorder::mutex);
          done = std::count(Recorder::log.begin(), Recorder::log.end(), "close") >= 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      done = true;
    });
    hostLoop(done);
    watcher.join();
  }
  // Read without the mutex, as the watcher is joined and the session is destroyed by now.
  EXPECT_EQ(Recorder::log, (std::vector<std::string>{"down 10,14", "up 10,14", "char h", "char i", "menu 2", "close",
                                                      "close"}));
  std::ifstream png(shot, std::ios::binary);
  ASSERT_TRUE(png);
  // A PNG file has 8 signature bytes, then the length and type of its first chunk. Width therefore
  // starts at byte 16 and height at byte 20, both with the high byte first.
  unsigned char header[24] = {};
  png.read(reinterpret_cast<char*>(header), 24);
  EXPECT_EQ(header[1], 'P');
  EXPECT_EQ((header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19]), 240);
  EXPECT_EQ((header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23]), 320);
}

TEST_F(UiDeviceTest, FindsWindowsAndReadsPixels) {
  UiDevice device;
  HWND child = ui::CreateWindowExW(0, u"RecorderApp", u"Inner", ui::WS_CHILD | ui::WS_VISIBLE, 10, 10, 50, 20, app, 0,
                                   0, 0);
  device.flush();  // on the host thread: handles the queue, paints included
  // The class name is matched without regard to case.
  EXPECT_EQ(device.findWindow(u"recorderapp", u"App"), app);
  EXPECT_EQ(device.findWindow(u"RecorderApp", u"Inner"), child);
  EXPECT_EQ(device.findWindow(u"RecorderApp", u"Nothing"), 0u);
  ui::ShowWindow(child, ui::SW_HIDE);
  EXPECT_EQ(device.findWindow(u"RecorderApp", u"Inner"), 0u);
  // 200 is 0xC8, whose low three bits are 0, so the mask leaves it unchanged.
  EXPECT_EQ(device.pixel(100, 100), RGB(200, 0, 0) & 0xF8FCF8);  // 565 keeps the high bits of each channel
  // Columns run from 0 to 239, so 240 lies just off the screen and gives the value for no pixel.
  EXPECT_EQ(device.pixel(240, 0), 0xFFFFFFFFu);
}

// The applet thread opens a message box and a pop-up menu of the window system; the
// script answers them from its own thread while the host thread keeps answering the
// applet thread's sends.
TEST_F(UiDeviceTest, ScriptAnswersModalsOfAnotherThreadWhileTheHostWorks) {
  // Called before the session starts, so that the script's first idle can't pass while the applet
  // thread doesn't exist yet. The applet thread ends this state itself with appletEnded.
  activity.appletStarted();
  std::atomic<bool> done{false};
  std::vector<std::string> lines;
  int answer = 0, chosen = 0;
  LRESULT sent = 0;
  {
    // Each idle lets the applet get as far as its next box, since a box waiting for its answer
    // counts as idle.
    Session session({writeScript("idle\nanswer No\nidle\nmenu Exit\n"), true, {}}, activity);
    session.setMainWindow(app);
    ASSERT_TRUE(session.start());  // before the applet thread, as the host does
    std::thread applet([&] {
      // This returns only after the host thread has run Recorder::proc, so it depends on hostLoop
      // running.
      sent = ui::SendMessageW(app, ui::WM_USER + 7, 0, 0);
      answer = ui::controls::MessageBoxW(app, u"Sure?", u"Delete", ui::MB_YESNO);
      sent += ui::SendMessageW(app, ui::WM_USER + 7, 0, 0);
      HMENU popup = ui::controls::CreatePopupMenu();
      ui::controls::AppendMenuW(popup, ui::MF_STRING, 1, u"Open");
      ui::controls::AppendMenuW(popup, ui::MF_SEPARATOR, 0, nullptr);
      ui::controls::AppendMenuW(popup, ui::MF_STRING, 99, u"Exit");
      // With TPM_RETURNCMD the chosen id is the return value, so no command entry appears in the
      // log.
      chosen = ui::controls::TrackPopupMenuEx(popup, ui::TPM_RETURNCMD | ui::TPM_NONOTIFY, 50, 50, app, nullptr);
      ui::controls::DestroyMenu(popup);
      activity.appletEnded();
    });
    std::thread watcher([&] {
      for (int i = 0; i < 3000; ++i) {
        {
          std::lock_guard lock(Recorder::mutex);
          // One close is enough here: the script has no close command, so the only one comes from
          // the end of the session.
          if (std::count(Recorder::log.begin(), Recorder::log.end(), "close")) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      done = true;
    });
    // This must come before the joins. The applet thread's sends wait for this thread, so joining
    // it first would block both.
    hostLoop(done);
    applet.join();
    watcher.join();
  }
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(chosen, 99);
  EXPECT_EQ(sent, 84);
  EXPECT_EQ(Recorder::log, (std::vector<std::string>{"sent", "sent", "close"}));
}

}  // namespace
}  // namespace platform::automation
