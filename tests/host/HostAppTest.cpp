// The host's main window on the device's window system: what each message does in
// applet and launcher mode, recorded from the windows and the modal boxes it
// touches and compared with tables of the expected sequence.
#include "host/HostApp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "HostTestSupport.h"
#include "host/MainWindow.h"
#include "platform/fs/FileSystem.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowDC.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/TaskBar.h"
#include "platform/ui/ListViewConstants.h"
#include "platform/ui/MenuConstants.h"
#include "platform/ui/controls/Menu.h"

using namespace hosttest;
using host::HostApp;
using host::StartupChoice;
using platform::RECT;

namespace {

namespace controls = platform::ui::controls;

StartupChoice appletMode(bool menuBar = true) {
  StartupChoice c;
  c.kind = host::AppletKind::v3;
  c.launcherMode = false;
  c.menuBarWanted = menuBar;
  return c;
}

// A machine that runs until stopped, or that is blocked in a builtin that the
// stop flag cannot end.
class FakeRunner : public host::AppletRunner {
 public:
  std::atomic<bool> stop{false}, closeAfter{false}, release{false};
  bool ignoresStop = false, throws = false;
  void run() override {
    while (!release.load() && (ignoresStop || !stop.load())) std::this_thread::yield();
    if (throws) throw std::runtime_error("internal index out of range");
  }
  bool stopRequested() override { return stop.load(); }
  void requestStop() override { stop = true; }
  bool closeAfterRun() override { return closeAfter.load(); }
  void setCloseAfterRun() override { closeAfter = true; }
};

// The host's main window made as the program makes it, in a mode.
struct Host : HostScreen {
  HostApp app;
  host::MainWindow window{app};
  HWND main = 0;

  explicit Host(const StartupChoice& choice) : app(choice, 240, 320) {
    main = window.create();
    EXPECT_NE(main, 0u);
    log.watch(main);
    log.watch(app.menuBar());
  }
  LRESULT send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return ui::SendMessageW(main, msg, wp, lp); }
  // A child control with an id.
  HWND control(const char16_t* className, int32_t id) {
    HWND w = ui::CreateWindowExW(0, className, u"", ui::WS_CHILD | ui::WS_VISIBLE, 0, 0, 40, 20, main,
                                 platform::HMENU(id), host::kHostInstance, 0);
    ui::SetWindowLongW(w, ui::GWL_ID, id);
    return w;
  }
};

struct AppletHost : Host {
  FakeRunner runner;
  std::atomic<int> closes{0};
  host::AppletThread thread{runner, [this] { ++closes; }};

  explicit AppletHost(bool menuBar = true) : Host(appletMode(menuBar)) {
    app.createConsole();
    log.watch(app.console());
    app.setApplet(&thread, &runner);
    log.clear();
  }
};

int32_t xy(int x, int y) { return int32_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }

RECT windowRect(HWND w) {
  RECT r{};
  ui::GetWindowRect(w, &r);
  return r;
}

}  // namespace

TEST(HostApp, ConsoleAndInputDialogPlacementFollowTheScreen) {
  RECT c = host::consoleRectFor(240, 320);
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.top, 33);
  EXPECT_EQ(c.right - c.left, 240);
  EXPECT_EQ(c.bottom - c.top, 201);
}

TEST(HostApp, AppletModeQueuesInputAndSwallowsLauncherMessages) {
  AppletHost h;
  HWND focus = h.control(u"EDIT", 42);
  ui::SetFocus(focus);
  interaction::EventRecord r;
  while (h.app.events().pop(r)) {}  // the edit's EN_SETFOCUS
  const std::vector<HWND> children = ui::childWindows(h.main);
  h.log.clear();
  for (UINT m : {0x100u, 0x101u, 0x113u, 0x200u, 0x201u, 0x203u, 0x3FFu}) EXPECT_EQ(h.send(m, 1, 2), 0);
  EXPECT_EQ(h.send(host::WM_SIZE), 0);
  ui::NMHDR activate;
  activate.code = UINT(host::LVN_ITEMACTIVATE);
  ui::PointerParam activateParam(&activate);
  EXPECT_EQ(h.send(host::WM_NOTIFY, 0, activateParam.value()), 0);
  EXPECT_EQ(h.app.events().count(), 7);
  EXPECT_EQ(h.send(host::WM_CHAR, 'q'), 0);  // queued, item = focus id at once
  EXPECT_EQ(h.app.events().last().item.load(), 42);
  EXPECT_EQ(h.send(host::WM_LBUTTONUP, 0, xy(5, 6)), 0);
  EXPECT_EQ(h.app.events().count(), 9);
  ui::InvalidateRect(h.main, nullptr, 1);
  EXPECT_EQ(h.send(host::WM_PAINT), 0);  // the tenth is dropped
  EXPECT_EQ(h.app.events().count(), 9);
  // Nothing but the messages themselves, and the paint validated the window: no
  // launcher list, no posts.
  EXPECT_EQ(h.log.take({host::WM_SIZE, ui::WM_SHOWWINDOW, host::WM_CLOSE, host::WM_PAINT}),
            (std::vector<Msg>{{h.main, host::WM_SIZE}, {h.main, host::WM_PAINT}}));
  RECT update{};
  EXPECT_EQ(ui::GetUpdateRect(h.main, &update, 0), 0);
  EXPECT_EQ(ui::childWindows(h.main), children);
  EXPECT_TRUE(HostScreen::takePosted(h.main, host::WM_CLOSE).empty());
  EXPECT_TRUE(h.modal.log.empty());
  h.app.events().pop(r);
  EXPECT_EQ(r.window, h.main);
  EXPECT_EQ(r.message, 0x100u);
  EXPECT_EQ(r.wParam, 1u);
  EXPECT_EQ(r.lParam, 2);
}

TEST(HostApp, LauncherModeQueuesNothing) {
  Host h(StartupChoice{});
  for (UINT m : {0x100u, 0x101u, 0x102u, 0x113u, 0x200u, 0x201u, 0x202u, 0x203u, 0x3FFu, 0x0Fu})
    EXPECT_EQ(h.send(m, 0, 0), 0);
  EXPECT_EQ(h.send(host::WM_COMMAND, 12345, 0), 0);
  EXPECT_EQ(h.app.events().count(), 0);
}

TEST(HostApp, ControlInputIsForwardedAsInputOfThatControl) {
  AppletHost h;
  HWND button = h.control(u"BUTTON", 7);
  h.app.forwardControlInput(button, host::WM_LBUTTONDOWN, 0, xy(1, 2));
  h.app.forwardControlInput(button, host::WM_PAINT, 0, 0);  // not input: not forwarded
  h.app.forwardControlInput(button, 0x0300, 0, 0);
  ASSERT_EQ(h.app.events().count(), 1);
  interaction::EventRecord r;
  h.app.events().pop(r);
  EXPECT_EQ(r.window, button);
}

// Each of the six classes keeps the procedure it replaced: a subclassed control still
// reaches its own class's procedure, and hands its input on first.
TEST(HostApp, OnlyTheSixStandardControlClassesAreSubclassed) {
  AppletHost h;
  constexpr UINT kWhichClass = ui::WM_USER + 7;
  const char16_t* names[] = {u"edit", u"Button", u"COMBOBOX", u"listbox", u"ScrollBar", u"static", u"SysListView32", u""};
  std::vector<HWND> made;
  for (int i = 0; i < 8; ++i) {
    // A class of its own per control, whose procedure tells which it is.
    const std::u16string className = u"Probe" + std::u16string(1, char16_t(u'0' + i));
    ui::WNDCLASSW wc;
    wc.procValue = ui::registerWindowProc([i](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      return msg == kWhichClass ? i : ui::DefWindowProcW(w, msg, wp, lp);
    });
    wc.lpszClassName = className.c_str();
    ASSERT_NE(ui::RegisterClassW(&wc), 0);
    made.push_back(h.control(className.c_str(), 100 + i));
  }
  std::vector<platform::LONG> own;
  for (HWND w : made) own.push_back(ui::GetWindowLongW(w, ui::GWL_WNDPROC));
  for (int i = 0; i < 8; ++i) h.app.subclassControl(made[i], names[i]);
  std::set<platform::LONG> forwarders;
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(platform::text::utf16ToUtf8(names[i]));
    const platform::LONG now = ui::GetWindowLongW(made[i], ui::GWL_WNDPROC);
    EXPECT_EQ(now != own[i], i < 6);
    if (i < 6) forwarders.insert(now);
    EXPECT_EQ(ui::SendMessageW(made[i], kWhichClass, 0, 0), i);
  }
  EXPECT_EQ(forwarders.size(), 6u);
  // Asked again (an applet can send the host's message itself), nothing changes.
  for (int i = 0; i < 6; ++i) h.app.subclassControl(made[i], names[i]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ui::SendMessageW(made[i], kWhichClass, 0, 0), i);
  ui::SendMessageW(made[3], host::WM_LBUTTONDOWN, 0, xy(1, 2));
  ui::SendMessageW(made[6], host::WM_LBUTTONDOWN, 0, xy(1, 2));
  interaction::EventRecord r;
  ASSERT_TRUE(h.app.events().pop(r));
  EXPECT_EQ(r.window, made[3]);
  EXPECT_EQ(h.app.events().count(), 0);
}

TEST(HostApp, AppletCommands) {
  AppletHost h;
  h.app.setAboutText(u"About me");
  const HWND console = h.app.console();
  h.send(host::WM_COMMAND, host::IDM_CONSOLE);
  h.send(host::WM_COMMAND, host::IDM_CONSOLE);
  h.send(host::WM_COMMAND, host::IDM_ABOUT);
  h.send(host::WM_COMMAND, host::IDM_EXIT);
  h.send(host::WM_COMMAND, 0x10000 | 300);  // the applet's own item
  h.send(host::WM_COMMAND, 0x01000002, LPARAM(console));  // the console's EN_SETFOCUS: an event too
  EXPECT_EQ(h.log.take({ui::WM_SHOWWINDOW, host::WM_CLOSE}),
            (std::vector<Msg>{{console, ui::WM_SHOWWINDOW, 1}, {console, ui::WM_SHOWWINDOW, 0}}));
  EXPECT_EQ(h.modal.log, std::vector<std::string>{"box \"VelmarCrt\" About me 0"});
  EXPECT_EQ(HostScreen::takePosted(h.main, host::WM_CLOSE), std::vector<WPARAM>{0});
  interaction::EventRecord r;
  ASSERT_TRUE(h.app.events().pop(r));
  EXPECT_EQ(r.wParam, 0x10000u | 300);
  ASSERT_TRUE(h.app.events().pop(r));
  EXPECT_EQ(r.wParam, 0x01000002u);
  EXPECT_EQ(r.lParam, LPARAM(console));
  EXPECT_EQ(h.app.events().count(), 0);

  // A destroyed console is made again by the next toggle, in its place, and shown.
  ui::DestroyWindow(console);
  h.send(host::WM_COMMAND, host::IDM_CONSOLE);
  const HWND again = h.app.console();
  ASSERT_TRUE(ui::IsWindow(again));
  EXPECT_NE(again, console);
  EXPECT_EQ(ui::GetDlgCtrlID(again), host::kConsoleId);
  EXPECT_TRUE(ui::IsWindowVisible(again));
  RECT placed = windowRect(again);
  platform::POINT origin{0, 0};
  ui::ClientToScreen(h.main, &origin);
  EXPECT_EQ(placed.left - origin.x, 0);
  EXPECT_EQ(placed.top - origin.y, 33);
  EXPECT_EQ(placed.right - placed.left, 240);
  EXPECT_EQ(placed.bottom - placed.top, 201);
}

// Host messages of the builtin families run their registered handlers; one that no
// family handles (and 1134, which has no name) and any message the host does not
// handle itself goes to the default procedure.
TEST(HostApp, HostMessagesRunTheFamiliesHandlers) {
  AppletHost h;
  builtins::HostHandlers handlers;
  std::vector<std::string> ran;
  handlers.add(builtins::HM_WAIT_CURSOR, [&](WPARAM wp, LPARAM lp) {
    ran.push_back("cursor " + std::to_string(wp) + "," + std::to_string(lp));
    return LRESULT(5);
  });
  h.app.setHostHandlers(&handlers);
  EXPECT_EQ(h.send(builtins::HM_WAIT_CURSOR, 1, 2), 5);
  EXPECT_EQ(h.send(builtins::HM_CREATE_CONTROL, 9, 0), 0);
  EXPECT_EQ(h.send(1134, 1, 2), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"cursor 1,2"}));
  ui::SetWindowTextW(h.main, u"By default");
  EXPECT_EQ(ui::windowText(h.main), u"By default");
}

TEST(HostApp, MenuBarFollowsTheWantedFlag) {
  auto fileMenuItems = [](HWND bar) {
    return controls::GetMenuItemCount(platform::HMENU(ui::SendMessageW(bar, platform::shell::SHCMBM_GETSUBMENU, 0, host::IDM_MENUBUTTON)));
  };
  {
    AppletHost h(true);
    const HWND first = h.app.menuBar();
    ASSERT_TRUE(ui::IsWindow(first));
    EXPECT_TRUE(ui::IsWindowVisible(first));
    EXPECT_EQ(platform::shell::menuBarOf(h.main), first);
    // Hiding makes the bar again, hidden, and whitens the screen.
    platform::HDC dc = platform::gdi::GetDC(h.main);
    platform::gdi::SetPixel(dc, 20, 30, platform::RGB(255, 0, 0));
    platform::gdi::ReleaseDC(h.main, dc);
    h.send(host::HM_MENUBAR_HIDE);
    const HWND hidden = h.app.menuBar();
    EXPECT_EQ(h.log.take({ui::WM_DESTROY}), (std::vector<Msg>{{first, ui::WM_DESTROY}}));
    ASSERT_TRUE(ui::IsWindow(hidden));
    EXPECT_FALSE(ui::IsWindowVisible(hidden));
    dc = platform::gdi::GetDC(h.main);
    EXPECT_EQ(platform::gdi::GetPixel(dc, 20, 30) & 0xC0C0C0, 0xC0C0C0u);
    platform::gdi::ReleaseDC(h.main, dc);
    h.log.watch(hidden);
    h.send(host::HM_MENUBAR_SHOW);
    EXPECT_EQ(h.log.take({ui::WM_DESTROY}), (std::vector<Msg>{{hidden, ui::WM_DESTROY}}));
    ASSERT_TRUE(ui::IsWindow(h.app.menuBar()));
    EXPECT_TRUE(ui::IsWindowVisible(h.app.menuBar()));
    // Exit, the last item of File, goes.
    EXPECT_EQ(fileMenuItems(h.app.menuBar()), 4);
    EXPECT_EQ(h.send(host::HM_MENU_DELETE, 3, ui::MF_BYPOSITION), 1);
    EXPECT_EQ(fileMenuItems(h.app.menuBar()), 3);
    EXPECT_TRUE(h.modal.log.empty());
  }
  {
    AppletHost h(false);
    EXPECT_EQ(h.app.menuBar(), 0u);
    h.send(host::HM_MENUBAR_HIDE);
    h.send(host::HM_MENUBAR_SHOW);
    EXPECT_EQ(h.send(host::HM_MENU_DELETE, 3, 0), 0);
    EXPECT_EQ(h.app.menuBar(), 0u);
    EXPECT_EQ(platform::shell::menuBarOf(h.main), 0u);
    EXPECT_TRUE(h.modal.log.empty());
  }
  {
    // A bar the shell refuses (its owner is gone) is told in a box.
    HostScreen screen;
    HostApp app(StartupChoice{}, 240, 320);
    HWND gone = ui::CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 10, 10, 0, 0, 0, 0);
    ui::DestroyWindow(gone);
    app.windowProc(gone, host::WM_CREATE, 0, 0);
    EXPECT_EQ(screen.modal.log, std::vector<std::string>{"box \"Error\" SHCreateMenuBar Failed 0"});
    EXPECT_EQ(app.menuBar(), 0u);
  }
}

TEST(HostApp, FullScreenGrowsOverTheTaskBarAndHidesTheMenuBar) {
  StartupChoice c = appletMode(true);
  c.fullScreen = true;
  Host h(c);
  const RECT before = windowRect(h.main);
  HWND taskBar = ui::FindWindowW(platform::shell::kTaskBarClass, nullptr);
  ASSERT_TRUE(ui::IsWindowVisible(taskBar));
  h.log.clear();
  h.app.applyFullScreen();
  EXPECT_EQ(h.log.take({ui::WM_SHOWWINDOW}), (std::vector<Msg>{{h.app.menuBar(), ui::WM_SHOWWINDOW, 0}}));
  EXPECT_FALSE(ui::IsWindowVisible(taskBar));
  const RECT after = windowRect(h.main);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top - ui::kBarHeight);
  EXPECT_EQ(after.right - after.left, before.right);
  EXPECT_EQ(after.bottom - after.top, before.bottom + ui::kBarHeight);
}

TEST(HostApp, CloseWhileTheAppletRunsStopsItThenTheSecondCloseQuits) {
  AppletHost h;
  int cleaned = 0;
  h.app.onCleanup = [&] { ++cleaned; };
  const HWND bar = h.app.menuBar(), console = h.app.console();
  h.thread.start();
  h.send(host::WM_CLOSE);
  EXPECT_TRUE(h.runner.stop);
  EXPECT_TRUE(h.runner.closeAfter);
  EXPECT_TRUE(HostScreen::takeQuit().empty());
  interaction::EventRecord r;
  ASSERT_TRUE(h.app.events().pop(r));
  EXPECT_EQ(r.message, 4u);
  EXPECT_EQ(r.window, h.main);
  // The machine returns and the applet thread closes the window again.
  while (h.thread.isRunning()) std::this_thread::yield();
  EXPECT_EQ(h.closes.load(), 1);
  EXPECT_EQ(cleaned, 0);
  h.log.clear();
  h.send(host::WM_CLOSE);
  EXPECT_EQ(cleaned, 1);
  EXPECT_EQ(h.log.take({ui::WM_DESTROY}),
            (std::vector<Msg>{{bar, ui::WM_DESTROY}, {console, ui::WM_DESTROY}, {h.main, ui::WM_DESTROY}}));
  EXPECT_EQ(HostScreen::takeQuit(), std::vector<int>{0});
}

// vcshellv2's closing: the run is stopped and its thread waited for, with no close
// record and no second close; the clean-up and the quit follow at once.
TEST(HostApp, WithAShutWaitACloseStopsTheRunWaitsForItsThreadAndQuits) {
  AppletHost h;
  int cleaned = 0;
  h.app.onCleanup = [&] { ++cleaned; };
  h.app.setShutWait(60000);  // a guard only: the run ends as soon as it sees the stop
  h.thread.start();
  h.send(host::WM_CLOSE);
  EXPECT_TRUE(h.runner.stop);
  EXPECT_FALSE(h.runner.closeAfter);
  EXPECT_FALSE(h.thread.isRunning());
  interaction::EventRecord r;
  while (h.app.events().pop(r)) EXPECT_NE(r.message, 4u);
  EXPECT_EQ(cleaned, 1);
  EXPECT_EQ(HostScreen::takeQuit(), std::vector<int>{0});
  EXPECT_EQ(h.closes.load(), 0);
}

TEST(HostApp, TwoClosesQuitAnAppletBlockedInABuiltin) {
  AppletHost h;
  h.runner.ignoresStop = true;
  h.thread.start();
  h.send(host::WM_CLOSE);
  EXPECT_TRUE(HostScreen::takeQuit().empty());
  h.send(host::WM_CLOSE);
  EXPECT_EQ(HostScreen::takeQuit(), std::vector<int>{0});
  EXPECT_TRUE(h.thread.isRunning());
  h.runner.release = true;
  h.thread.stop();
}

TEST(HostApp, AnAppletThatEndsByItselfLeavesTheWindowOpen) {
  AppletHost h;
  h.runner.release = true;
  h.thread.start();
  while (h.thread.isRunning()) std::this_thread::yield();
  EXPECT_EQ(h.closes.load(), 0);
  h.runner.release = false;
  h.runner.closeAfter = true;  // as appexit leaves it
  h.thread.start();
  h.runner.stop = true;
  while (h.thread.isRunning()) std::this_thread::yield();
  EXPECT_EQ(h.closes.load(), 1);
}

TEST(HostApp, TheEndOfARunIsToldOnlyOnceTheThreadCountsAsEnded) {
  // The automation closes the window when it is told: a close while the thread
  // still counted as running would pass for a first close after a runtime error or
  // a failed run, and nobody would close the window again.
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "the run failed inside" : "the run returned");
    AppletHost h;
    h.runner.release = true;
    h.runner.throws = throws;
    std::atomic<bool> told{false}, runningWhenTold{true};
    h.thread.onEnded = [&] {
      runningWhenTold = h.thread.isRunning();
      told = true;
    };
    h.thread.start();
    while (!told.load()) std::this_thread::yield();
    EXPECT_FALSE(runningWhenTold.load());
    h.send(host::WM_CLOSE);
    EXPECT_EQ(HostScreen::takeQuit(), std::vector<int>{0});
    h.thread.stop();
  }
}

namespace {

// The launcher on a device root of its own with three applets.
struct Launcher : Host {
  std::string base = testing::TempDir() + "/launcher-" + std::to_string(getpid());
  std::string root = base + "/device";
  std::unique_ptr<platform::fs::FileSystem> files;
  std::vector<std::u16string> started;
  int cleaned = 0;

  Launcher() : Host(StartupChoice{}) {
    std::filesystem::remove_all(base);
    files = platform::fs::FileSystem::open(root);
    for (const char* path : {"Apps/A.APP", "b.app", "deep/c.app"}) {
      std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
      std::ofstream(root + "/" + path) << "x";
    }
    app.setFileSystem(files.get());
    app.startApplet = [this](std::u16string_view path) { started.emplace_back(path); };
    app.onCleanup = [this] { ++cleaned; };
  }
  ~Launcher() {
    files.reset();
    std::filesystem::remove_all(base);
  }
  HWND list() const { return ui::GetDlgItem(main, host::kListViewId); }
  std::vector<std::u16string> items() const {
    std::vector<std::u16string> out;
    const int n = int(ui::SendMessageW(list(), ui::LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char16_t buffer[64] = {};
      ui::PointerParam text(buffer, 64);
      ui::LVITEMW item;
      item.iSubItem = 0;
      item.pszText = uint32_t(text.value());
      item.cchTextMax = 64;
      ui::PointerParam itemParam(&item);
      ui::SendMessageW(list(), ui::LVM_GETITEMTEXTW, WPARAM(i), itemParam.value());
      out.emplace_back(buffer);
    }
    return out;
  }
  void select(int index) {
    ui::LVITEMW item;
    item.state = ui::LVIS_SELECTED;
    item.stateMask = ui::LVIS_SELECTED;
    ui::PointerParam itemParam(&item);
    ui::SendMessageW(list(), ui::LVM_SETITEMSTATE, WPARAM(index), itemParam.value());
  }
  void notify(int code) {
    ui::NMITEMACTIVATE nm;
    nm.hdr.hwndFrom = list();
    nm.hdr.idFrom = host::kListViewId;
    nm.hdr.code = UINT(code);
    ui::PointerParam param(&nm);
    send(host::WM_NOTIFY, host::kListViewId, param.value());
  }
  bool onDevice(const char* path) const { return std::filesystem::exists(root + "/" + path); }
};

}  // namespace

TEST(HostApp, LauncherListsRunsAndErases) {
  Launcher h;
  h.send(host::HM_LAUNCHER_START);
  ASSERT_TRUE(ui::IsWindow(h.list()));
  EXPECT_EQ(h.items(), (std::vector<std::u16string>{u"A", u"b", u"c"}));
  EXPECT_TRUE(ui::IsWindowVisible(h.list()));
  RECT client{};
  ui::GetClientRect(h.main, &client);
  const RECT placed = windowRect(h.list());
  platform::POINT origin{0, 0};
  ui::ClientToScreen(h.main, &origin);
  EXPECT_EQ(placed.left, origin.x);
  EXPECT_EQ(placed.top, origin.y);
  EXPECT_EQ(placed.right - placed.left, client.right);
  EXPECT_EQ(placed.bottom - placed.top, client.bottom - ui::kBarHeight);
  // The list follows the window's size.
  const RECT frame = windowRect(h.main);
  ui::MoveWindow(h.main, frame.left, frame.top, 200, 250, 1);
  ui::GetClientRect(h.main, &client);
  const RECT resized = windowRect(h.list());
  EXPECT_EQ(resized.right - resized.left, client.right);
  EXPECT_EQ(resized.bottom - resized.top, client.bottom - ui::kBarHeight);
  ui::MoveWindow(h.main, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, 1);

  // Two selected, one activated: one process per selected applet.
  h.select(0);
  h.select(2);
  h.notify(host::LVN_ITEMACTIVATE);
  EXPECT_EQ(h.started, (std::vector<std::u16string>{u"\\Apps\\A.APP", u"\\deep\\c.app"}));
  h.notify(-3);
  EXPECT_EQ(h.started.size(), 2u);

  // Erase menu: caption, separator, then the applets; No keeps the file.
  h.log.watch(h.list());
  h.modal.answers = {2, ui::IDNO};
  h.send(host::WM_COMMAND, host::IDM_ERASE, 0);
  ASSERT_EQ(h.modal.popups.size(), 1u);
  const std::vector<ui::MenuChoice>& items = h.modal.popups[0];
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].text, u"Erase");
  EXPECT_EQ(items[0].id, 1u);
  EXPECT_EQ(items[1].text, u"");
  EXPECT_EQ(items[3].text, u"b");
  EXPECT_EQ(items[3].id, 2u);
  EXPECT_EQ(h.modal.log, (std::vector<std::string>{"popup at 0,25", "box \"Delete File\" \\b.app 4"}));
  EXPECT_TRUE(h.onDevice("b.app"));
  EXPECT_TRUE(h.log.take({ui::LVM_DELETEALLITEMS}).empty());
  // Yes on the caption item names the first applet, deletes it and refreshes.
  h.modal.log.clear();
  h.modal.answers = {1, ui::IDYES};
  h.send(host::WM_COMMAND, host::IDM_ERASE, 0);
  EXPECT_EQ(h.modal.log, (std::vector<std::string>{"popup at 0,25", "box \"Delete File\" \\Apps\\A.APP 4"}));
  EXPECT_FALSE(h.onDevice("Apps/A.APP"));
  EXPECT_EQ(h.log.take({ui::LVM_DELETEALLITEMS}), (std::vector<Msg>{{h.list(), ui::LVM_DELETEALLITEMS}}));
  EXPECT_EQ(h.items(), (std::vector<std::u16string>{u"b", u"c"}));
  // Nothing chosen: nothing happens.
  h.modal.log.clear();
  h.send(host::WM_COMMAND, host::IDM_ERASE, 0);
  EXPECT_EQ(h.modal.log, std::vector<std::string>{"popup at 0,25"});
  EXPECT_TRUE(h.log.take({ui::LVM_DELETEALLITEMS}).empty());

  // Filling stops at the first failed insertion; the list keeps every applet.
  h.log.hook = [](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT* result) {
    const ui::LVITEMW* item = msg == ui::LVM_INSERTITEMW ? ui::paramPointer<const ui::LVITEMW>(uint32_t(lp)) : nullptr;
    if (!item || item->iItem != 0) return false;
    *result = -1;
    return true;
  };
  h.send(host::WM_COMMAND, host::IDM_REFRESH, 0);
  h.log.hook = nullptr;
  EXPECT_TRUE(h.items().empty());
  EXPECT_EQ(h.app.applets().size(), 2u);

  const HWND list = h.list(), bar = h.app.menuBar();
  h.log.clear();
  h.send(host::WM_COMMAND, host::IDM_EXIT, 0);
  EXPECT_EQ(h.cleaned, 1);
  EXPECT_EQ(h.log.take({ui::WM_DESTROY}),
            (std::vector<Msg>{{bar, ui::WM_DESTROY}, {h.main, ui::WM_DESTROY}, {list, ui::WM_DESTROY}}));
  EXPECT_EQ(HostScreen::takeQuit(), std::vector<int>{0});
}
