// Text drawn by the applet's builtins survives a window that covers it and goes away
// only while mirroring is on: the host repaints its main window from the backing.
#include <gtest/gtest.h>

#include "builtins/BuiltinTable.h"
#include "builtins/Runtime.h"
#include "builtins/StandardBuiltins.h"
#include "builtins/interaction/HostServices.h"
#include "host/BackingBitmap.h"
#include "host/HostApp.h"
#include "host/MainWindow.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/WindowSystem.h"

namespace {

namespace ui = platform::ui;
namespace gdi = platform::gdi;

// Only the main window is asked for.
class MainOnly : public interaction::HostServices {
 public:
  explicit MainOnly(platform::HWND w) : window(w) {}
  void consoleAppend(std::u16string_view) override {}
  void consoleClear() override {}
  bool consoleVisible() override { return false; }
  void consoleFlush() override {}
  bool raiseOtherWindow(std::u16string_view) override { return false; }
  void setTitle(std::u16string_view) override {}
  void setAboutText(std::u16string_view) override {}
  void closeAfterRun() override {}
  void debugOut(std::u16string_view) override {}
  interaction::EventQueue& events() override { return queue; }
  uint32_t mainWindow() override { return window; }
  interaction::EventQueue queue;
  platform::HWND window;
};

using NoMemory = vm::NoMachineMemory;

TEST(BackingRepaint, DrawingCoveredByADialogComesBackOnlyWhileMirroring) {
  ui::resetForTests();
  gdi::configureScreen({240, 320, 16});
  platform::display::connectWindowSystem();
  platform::shell::startShell();
  host::StartupChoice choice;
  choice.kind = host::AppletKind::v3;
  choice.launcherMode = false;
  host::HostApp app(choice, 240, 320);
  host::MainWindow mainWindow(app);
  const platform::HWND main = mainWindow.create();
  ASSERT_NE(main, 0u);
  ui::UpdateWindow(main);
  app.clearScreen();
  host::BackingBitmap backing;
  ASSERT_TRUE(backing.create(main));
  app.setBacking(&backing);

  ui::WNDCLASSW cover;
  cover.lpfnWndProc = ui::DefWindowProcW;
  cover.lpszClassName = u"CoverTest";
  cover.hbrBackground = gdi::CreateSolidBrush(platform::RGB(0, 0, 128));
  ASSERT_NE(ui::RegisterClassW(&cover), 0u);

  MainOnly services(main);
  builtins::BuiltinTable table;
  builtins::addStandardBuiltins(table);
  builtins::Runtime runtime;
  runtime.host = &services;
  runtime.backing = &backing.state();
  NoMemory machine;
  vm::Value result;
  auto call = [&](const char* name, std::vector<vm::Value> args) {
    builtins::Call c(args.data(), uint32_t(args.size()), result, machine, runtime);
    table.slot(unsigned(table.find(name)))->fn(c);
  };
  auto inkedAt = [&](int top) {
    // Pixels that are not white in the rows of one line of text.
    platform::HDC dc = gdi::GetDC(main);
    int inked = 0;
    for (int y = top; y < top + 14; ++y)
      for (int x = 20; x < 120; ++x) inked += (gdi::GetPixel(dc, x, y) & 0xC0C0C0) != 0xC0C0C0;
    gdi::ReleaseDC(main, dc);
    return inked;
  };
  auto coverAndUncover = [&] {
    // A dialog-sized window over the text, then gone; the main window is repainted.
    const platform::HWND dialog = ui::CreateWindowExW(0, u"CoverTest", u"", ui::WS_POPUP | ui::WS_VISIBLE | ui::WS_BORDER,
                                                      10, 60, 220, 120, main, 0, 0, 0);
    ASSERT_NE(dialog, 0u);
    ui::UpdateWindow(dialog);
    EXPECT_EQ(inkedAt(100), 0);  // covered: none of the main window shows there
    ui::DestroyWindow(dialog);
    ui::UpdateWindow(main);
  };

  call("gtext", {vm::Value::ofInt(20), vm::Value::ofInt(100), vm::Value::ofString(u"Mirrored text")});
  const int drawn = inkedAt(100);
  ASSERT_GT(drawn, 20);
  coverAndUncover();
  EXPECT_EQ(inkedAt(100), drawn);

  call("backingoff", {});
  call("gtext", {vm::Value::ofInt(20), vm::Value::ofInt(130), vm::Value::ofString(u"Window only")});
  ASSERT_GT(inkedAt(130), 20);
  coverAndUncover();
  EXPECT_EQ(inkedAt(130), 0);

  // Mirroring on again shows the backing's older picture, without the lost text.
  call("backingon", {});
  ui::InvalidateRect(main, nullptr, 1);
  ui::UpdateWindow(main);
  EXPECT_EQ(inkedAt(100), drawn);
  EXPECT_EQ(inkedAt(130), 0);

  gdi::DeleteObject(cover.hbrBackground);
  app.setBacking(nullptr);
  ui::DestroyWindow(main);
  platform::shell::stopShell();
  platform::display::disconnectWindowSystem();
  ui::resetForTests();
}

}  // namespace
