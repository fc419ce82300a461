#include "host/HostApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "FakeWindowSystem.h"

using namespace testing_host;
using host::HostApp;
using host::StartupChoice;

namespace {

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

struct AppletHost {
  FakeWindowSystem ws;
  HostApp app{ws, appletMode(), 240, 320};
  FakeRunner runner;
  std::atomic<int> closes{0};
  host::AppletThread thread{runner, [this] { ++closes; }};
  HWND main;

  AppletHost() {
    main = ws.make(1);
    app.setMainWindow(main);
    app.createConsole();
    app.setApplet(&thread, &runner);
  }
  LRESULT send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return app.windowProc(main, msg, wp, lp); }
};

int32_t xy(int x, int y) { return int32_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }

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
  h.ws.focus = h.ws.make(42);
  h.ws.log.clear();
  for (UINT m : {0x100u, 0x101u, 0x113u, 0x200u, 0x201u, 0x203u, 0x3FFu}) EXPECT_EQ(h.send(m, 1, 2), 0);
  EXPECT_EQ(h.send(host::WM_SIZE), 0);
  h.ws.nextNotify = host::LVN_ITEMACTIVATE;
  EXPECT_EQ(h.send(host::WM_NOTIFY), 0);
  EXPECT_EQ(h.app.events().count(), 7);
  EXPECT_EQ(h.send(host::WM_CHAR, 'q'), 0);  // queued, item = focus id at once
  EXPECT_EQ(h.app.events().last().item.load(), 42);
  EXPECT_EQ(h.send(host::WM_LBUTTONUP, 0, xy(5, 6)), 0);
  EXPECT_EQ(h.app.events().count(), 9);
  EXPECT_EQ(h.send(host::WM_PAINT), 0);  // the tenth is dropped
  EXPECT_EQ(h.app.events().count(), 9);
  EXPECT_EQ(h.ws.log, (std::vector<std::string>{"paint"}));
  interaction::EventRecord r;
  h.app.events().pop(r);
  EXPECT_EQ(r.window, h.main);
  EXPECT_EQ(r.message, 0x100u);
  EXPECT_EQ(r.wParam, 1u);
  EXPECT_EQ(r.lParam, 2);
}

TEST(HostApp, LauncherModeQueuesNothing) {
  FakeWindowSystem ws;
  HostApp app(ws, StartupChoice{}, 240, 320);
  HWND main = ws.make(1);
  app.setMainWindow(main);
  for (UINT m : {0x100u, 0x101u, 0x102u, 0x113u, 0x200u, 0x201u, 0x202u, 0x203u, 0x3FFu, 0x0Fu})
    EXPECT_EQ(app.windowProc(main, m, 0, 0), 0);
  EXPECT_EQ(app.windowProc(main, host::WM_COMMAND, 12345, 0), 0);
  EXPECT_EQ(app.events().count(), 0);
}

TEST(HostApp, ControlInputIsForwardedAsInputOfThatControl) {
  AppletHost h;
  HWND button = h.ws.make(7);
  h.app.forwardControlInput(button, host::WM_LBUTTONDOWN, 0, xy(1, 2));
  h.app.forwardControlInput(button, host::WM_PAINT, 0, 0);  // not input: not forwarded
  h.app.forwardControlInput(button, 0x0300, 0, 0);
  ASSERT_EQ(h.app.events().count(), 1);
  interaction::EventRecord r;
  h.app.events().pop(r);
  EXPECT_EQ(r.window, button);
}

TEST(HostApp, OnlyTheSixStandardControlClassesAreSubclassed) {
  AppletHost h;
  const char16_t* names[] = {u"edit", u"Button", u"COMBOBOX", u"listbox", u"ScrollBar", u"static", u"SysListView32", u""};
  for (int i = 0; i < 8; ++i) h.app.subclassControl(h.ws.make(100 + i), names[i]);
  EXPECT_EQ(h.ws.matching("subclass"), (std::vector<std::string>{"subclass 100 as 0", "subclass 101 as 1", "subclass 102 as 2",
                                                                  "subclass 103 as 3", "subclass 104 as 4", "subclass 105 as 5"}));
}

TEST(HostApp, AppletCommands) {
  AppletHost h;
  h.app.setAboutText(u"About me");
  h.ws.log.clear();
  h.send(host::WM_COMMAND, host::IDM_CONSOLE);
  h.send(host::WM_COMMAND, host::IDM_CONSOLE);
  h.send(host::WM_COMMAND, host::IDM_ABOUT);
  h.send(host::WM_COMMAND, host::IDM_EXIT);
  h.send(host::WM_COMMAND, 0x10000 | 300);  // the applet's own item
  h.send(host::WM_COMMAND, 0x01000002, LPARAM(h.app.console()));  // the console's EN_SETFOCUS: an event too
  EXPECT_EQ(h.ws.log, (std::vector<std::string>{"show 2 5", "show 2 0", "box \"VelmarCrt\" About me 0",
                                                "post 16 0"}));
  interaction::EventRecord r;
  ASSERT_TRUE(h.app.events().pop(r));
  EXPECT_EQ(r.wParam, 0x10000u | 300);
  ASSERT_TRUE(h.app.events().pop(r));
  EXPECT_EQ(r.wParam, 0x01000002u);
  EXPECT_EQ(r.lParam, LPARAM(h.app.console()));
  EXPECT_EQ(h.app.events().count(), 0);

  // A destroyed console is made again by the next toggle.
  h.ws.destroyWindow(h.app.console());
  h.ws.log.clear();
  h.send(host::WM_COMMAND, host::IDM_CONSOLE);
  EXPECT_EQ(h.ws.log, (std::vector<std::string>{"console 0,33 240x201", "show 2 5"}));
}

// Host messages of the builtin families run their registered handlers; one that no
// family handles (and 1134, which has no name) goes to the default procedure.
TEST(HostApp, HostMessagesRunTheFamiliesHandlers) {
  AppletHost h;
  builtins::HostHandlers handlers;
  std::vector<std::string> ran;
  handlers.add(builtins::HM_WAIT_CURSOR, [&](WPARAM wp, LPARAM lp) {
    ran.push_back("cursor " + std::to_string(wp) + "," + std::to_string(lp));
    return LRESULT(0);
  });
  h.app.setHostHandlers(&handlers);
  h.ws.log.clear();
  EXPECT_EQ(h.send(builtins::HM_WAIT_CURSOR, 1, 2), 0);
  EXPECT_EQ(h.send(builtins::HM_CREATE_CONTROL, 9, 0), 77);
  EXPECT_EQ(h.send(1134, 1, 2), 77);
  EXPECT_EQ(ran, (std::vector<std::string>{"cursor 1,2"}));
  EXPECT_EQ(h.ws.log, (std::vector<std::string>{"def 1124", "def 1134"}));
}

TEST(HostApp, MenuBarFollowsTheWantedFlag) {
  {
    FakeWindowSystem ws;
    HostApp app(ws, appletMode(true), 240, 320);
    HWND main = ws.make(1);
    app.windowProc(main, host::WM_CREATE, 0, 0);
    app.windowProc(main, host::HM_MENUBAR_HIDE, 0, 0);
    app.windowProc(main, host::HM_MENUBAR_SHOW, 0, 0);
    EXPECT_EQ(app.windowProc(main, host::HM_MENU_DELETE, 3, 0x400), 1);
    EXPECT_EQ(ws.log, (std::vector<std::string>{"menubar 203", "destroy 9203", "menubar 203 hidden", "clear",
                                                "destroy 9203", "menubar 203", "deletemenu 3 1024"}));
  }
  {
    FakeWindowSystem ws;
    HostApp app(ws, appletMode(false), 240, 320);
    HWND main = ws.make(1);
    app.windowProc(main, host::WM_CREATE, 0, 0);
    app.windowProc(main, host::HM_MENUBAR_HIDE, 0, 0);
    app.windowProc(main, host::HM_MENUBAR_SHOW, 0, 0);
    EXPECT_EQ(app.windowProc(main, host::HM_MENU_DELETE, 3, 0), 0);
    EXPECT_TRUE(ws.log.empty());
  }
  {
    FakeWindowSystem ws;
    ws.menuBarFails = true;
    HostApp app(ws, StartupChoice{}, 240, 320);
    app.windowProc(ws.make(1), host::WM_CREATE, 0, 0);
    EXPECT_EQ(ws.log, (std::vector<std::string>{"menubar 205", "box \"Error\" SHCreateMenuBar Failed 0"}));
    EXPECT_EQ(app.menuBar(), 0u);
  }
}

TEST(HostApp, FullScreenGrowsOverTheTaskBarAndHidesTheMenuBar) {
  FakeWindowSystem ws;
  StartupChoice c = appletMode(true);
  c.fullScreen = true;
  HostApp app(ws, c, 240, 320);
  HWND main = ws.make(1);
  app.windowProc(main, host::WM_CREATE, 0, 0);
  app.applyFullScreen();
  EXPECT_EQ(ws.log, (std::vector<std::string>{"menubar 203", "fullscreen", "show 9203 0", "move 1 0,0 240x320"}));
}

TEST(HostApp, CloseWhileTheAppletRunsStopsItThenTheSecondCloseQuits) {
  AppletHost h;
  h.thread.start();
  h.ws.log.clear();
  h.send(host::WM_CLOSE);
  EXPECT_TRUE(h.runner.stop);
  EXPECT_TRUE(h.runner.closeAfter);
  EXPECT_TRUE(h.ws.matching("quit").empty());
  interaction::EventRecord r;
  ASSERT_TRUE(h.app.events().pop(r));
  EXPECT_EQ(r.message, 4u);
  EXPECT_EQ(r.window, h.main);
  // The machine returns and the applet thread closes the window again.
  while (h.thread.isRunning()) std::this_thread::yield();
  EXPECT_EQ(h.closes.load(), 1);
  h.send(host::WM_CLOSE);
  EXPECT_EQ(h.ws.log, (std::vector<std::string>{"delete resources", "destroy 2", "destroy 1", "quit 0"}));
}

TEST(HostApp, TwoClosesQuitAnAppletBlockedInABuiltin) {
  AppletHost h;
  h.runner.ignoresStop = true;
  h.thread.start();
  h.send(host::WM_CLOSE);
  EXPECT_TRUE(h.ws.matching("quit").empty());
  h.send(host::WM_CLOSE);
  EXPECT_EQ(h.ws.matching("quit"), std::vector<std::string>{"quit 0"});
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
    EXPECT_EQ(h.ws.matching("quit"), std::vector<std::string>{"quit 0"});
    h.thread.stop();
  }
}

TEST(HostApp, LauncherListsRunsAndErases) {
  FakeWindowSystem ws;
  ws.applets = {u"\\Games\\A.APP", u"\\b.app", u"\\deep\\c.app"};
  HostApp app(ws, StartupChoice{}, 240, 320);
  HWND main = ws.make(1);
  app.setMainWindow(main);
  app.windowProc(main, host::HM_LAUNCHER_START, 0, 0);
  EXPECT_EQ(ws.listItems, (std::vector<std::u16string>{u"A", u"b", u"c"}));
  EXPECT_EQ(ws.matching("move"), std::vector<std::string>{"move 1001 0,0 240x268"});
  EXPECT_EQ(ws.matching("show"), std::vector<std::string>{"show 1001 5"});

  // Two selected, one activated: one process per selected applet.
  ws.selected = {0, 2};
  ws.nextNotify = host::LVN_ITEMACTIVATE;
  app.windowProc(main, host::WM_NOTIFY, 0, 0);
  EXPECT_EQ(ws.started, (std::vector<std::u16string>{u"\\Games\\A.APP", u"\\deep\\c.app"}));
  ws.nextNotify = -3;
  app.windowProc(main, host::WM_NOTIFY, 0, 0);
  EXPECT_EQ(ws.started.size(), 2u);

  // Erase menu: caption, separator, then the applets; No keeps the file.
  ws.popupChoice = 2;
  ws.boxAnswers = {7};
  ws.log.clear();
  app.windowProc(main, host::WM_COMMAND, host::IDM_ERASE, 0);
  ASSERT_EQ(ws.popups.size(), 1u);
  ASSERT_EQ(ws.popups[0].size(), 5u);
  EXPECT_EQ(ws.popups[0][0].text, u"Erase");
  EXPECT_EQ(ws.popups[0][0].command, 1u);
  EXPECT_EQ(ws.popups[0][1].text, u"");
  EXPECT_EQ(ws.popups[0][3].text, u"b");
  EXPECT_EQ(ws.popups[0][3].command, 2u);
  EXPECT_EQ(ws.log, (std::vector<std::string>{"popup at 0,25", "box \"Delete File\" \\b.app 4"}));
  // Yes on the caption item names the first applet, deletes it and refreshes.
  ws.popupChoice = 1;
  ws.boxAnswers = {6};
  ws.log.clear();
  app.windowProc(main, host::WM_COMMAND, host::IDM_ERASE, 0);
  EXPECT_EQ(ws.log, (std::vector<std::string>{"popup at 0,25", "box \"Delete File\" \\Games\\A.APP 4",
                                              "delete \\Games\\A.APP", "lv clear"}));
  EXPECT_EQ(ws.listItems, (std::vector<std::u16string>{u"b", u"c"}));
  // Nothing chosen: nothing happens.
  ws.popupChoice = 0;
  ws.log.clear();
  app.windowProc(main, host::WM_COMMAND, host::IDM_ERASE, 0);
  EXPECT_EQ(ws.log, std::vector<std::string>{"popup at 0,25"});

  // Filling stops at the first failed insertion; the list keeps every applet.
  ws.failInsertAt = 1;
  app.windowProc(main, host::WM_COMMAND, host::IDM_REFRESH, 0);
  EXPECT_EQ(ws.listItems, std::vector<std::u16string>{u"b"});
  EXPECT_EQ(app.applets().size(), 2u);

  ws.log.clear();
  app.windowProc(main, host::WM_COMMAND, host::IDM_EXIT, 0);
  EXPECT_EQ(ws.log, (std::vector<std::string>{"delete resources", "destroy 1", "quit 0"}));
}
