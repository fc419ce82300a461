#include "platform/automation/Driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "FakeModal.h"

namespace platform::automation {
namespace {

using testing::messageBox;
using testing::request;
using testing::runModal;

// Records what the driver does to the device as short strings.
class FakeDevice : public Device {
 public:
  std::vector<std::string> log;
  std::vector<std::u16string> menuItems{u"File>Console", u"File>Exit"};
  int flushes = 0;

  void pen(PenAction a, int x, int y) override {
    const char* n[] = {"down", "move", "up"};
    add(std::string(n[int(a)]) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void key(UINT vk, bool down) override { add((down ? "kd " : "ku ") + std::to_string(vk)); }
  void character(char16_t ch) override { add("ch " + std::to_string(int(ch))); }
  void flush() override { ++flushes; }
  bool pickMenu(const std::vector<std::u16string>& path) override {
    std::u16string joined;
    for (const auto& p : path) joined += (joined.empty() ? u"" : u">") + p;
    for (const auto& m : menuItems)
      if (m == joined) {
        add("menu " + std::string(joined.begin(), joined.end()));
        return true;
      }
    return false;
  }
  void close() override {
    add("close");
    if (onClose) onClose();
  }
  bool mainWindowOpen() override { return open; }
  bool timersRunning() override { return timers; }
  bool open = true, timers = false;
  std::function<void()> onClose;
  bool screenshot(const std::string& path) override {
    add("shot " + path);
    return path != "bad";
  }
  HWND findWindow(std::u16string_view, std::u16string_view) override { return 0; }
  COLORREF pixel(int, int) override { return 0xFFFFFFFF; }

  // Until the log holds `n` entries.
  void waitForLog(size_t n) {
    std::unique_lock lock(mutex_);
    logged_.wait(lock, [&] { return log.size() >= n; });
  }

 private:
  void add(std::string s) {
    std::lock_guard lock(mutex_);
    log.push_back(std::move(s));
    logged_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable logged_;
};

struct DriverTest : ::testing::Test {
  FakeDevice device;
  Activity activity;
  std::vector<std::string> modalLines;
  std::vector<std::string> errors;
  ModalAnswers answers{activity, [this](const std::string& l) { modalLines.push_back(l); }};
  Driver driver{device, answers, activity, [this](const std::string& l) { errors.push_back(l); }};
};

TEST_F(DriverTest, InputCommandsBecomeDeviceInput) {
  driver.run(parseScript("tap 3 4\ndown 1 1\nmove 2 2\nup 2 2\nkey Enter\nkey Left\nkey #\ntype aZ\xC3\xA9\n"));
  EXPECT_EQ(device.log, (std::vector<std::string>{
                            "down 3 4", "up 3 4", "down 1 1", "move 2 2", "up 2 2",
                            "kd 13", "ch 13", "ku 13", "kd 37", "ku 37", "ch 35",
                            "kd 65", "ch 97", "ku 65", "kd 90", "ch 90", "ku 90", "ch 233"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(DriverTest, ReportsBadLinesAndFailedCommands) {
  driver.run(parseScript("jump\nscreenshot bad\nmenu File>Nothing\nscreenshot good.png\nclose\n"));
  EXPECT_EQ(errors, (std::vector<std::string>{"script:1: unknown command 'jump'", "script:2: cannot write bad",
                                              "script:3: no menu item File>Nothing"}));
  EXPECT_EQ(device.log, (std::vector<std::string>{"shot bad", "shot good.png", "close"}));
}

// The script answers a box that opened before the script reached its answer, and
// one that opens after the answer was given.
TEST_F(DriverTest, ScriptAnswersBoxesOpenedBeforeAndAfter) {
  auto first = runModal(answers, messageBox(u"One", u"?", 4));  // no script yet: default
  EXPECT_EQ(first.get().button, IDYES);

  Script script = parseScript("idle\nanswer No\ninput Bob\n");
  answers.setAnswersAhead(AnswerKind::button, 1);  // as run() does, before the box opens
  auto held = runModal(answers, messageBox(u"Two", u"?", 4));
  ASSERT_TRUE(answers.waitOpen(AnswerKind::button, 5000));
  std::thread scriptThread([&] { driver.run(script); });
  EXPECT_EQ(held.get().button, IDNO);
  scriptThread.join();
  EXPECT_EQ(runModal(answers, request(ModalKind::inputDialog)).get().text, u"Bob");
}

TEST_F(DriverTest, MenuGoesToAnOpenPopupElseTheMenuBar) {
  auto popupRequest = [] {
    auto r = request(ModalKind::popupMenu);
    r.items = {{u"Save", 2}, {u"Exit", 99}};
    return r;
  };
  answers.setInteractive(true);
  auto popup = runModal(answers, popupRequest());
  ASSERT_TRUE(answers.waitOpen(AnswerKind::menu, 5000));
  EXPECT_TRUE(driver.menu({u"exit"}));
  EXPECT_EQ(popup.get().button, 99);

  // A menu bar path closes an open pop-up without a choice, then picks the item.
  popup = runModal(answers, popupRequest());
  ASSERT_TRUE(answers.waitOpen(AnswerKind::menu, 5000));
  EXPECT_TRUE(driver.menu({u"File", u"Console"}));
  EXPECT_EQ(popup.get().button, 0);
  EXPECT_EQ(device.log, (std::vector<std::string>{"menu File>Console"}));

  // A single name that the menu bar lacks waits for the next pop-up.
  EXPECT_TRUE(driver.menu({u"Save"}));
  EXPECT_EQ(runModal(answers, popupRequest()).get().button, 2);
}

TEST_F(DriverTest, IdleWaitsForTheAppletToWaitAgainAfterInput) {
  activity.appletStarted();
  activity.waiting(true);
  EXPECT_TRUE(driver.idle(0));
  activity.inputQueued();  // the host queued a tap; the applet has not taken it yet
  EXPECT_FALSE(driver.idle(20));
  std::thread applet([&] {
    activity.waiting(false);
    activity.waiting(true);
  });
  EXPECT_TRUE(driver.idle(5000));
  applet.join();
  EXPECT_EQ(device.flushes, 3);
  activity.waiting(false);
  EXPECT_FALSE(driver.idle(20));
}

// A window closed by its user stops the script: even a long wait ends (else this
// test would run into the test time-out).
TEST_F(DriverTest, StopEndsAWaitInProgress) {
  activity.appletStarted();
  std::thread script([&] { driver.run(parseScript("tap 0 0\nwait 600000\ntap 1 1\n")); });
  device.waitForLog(2);  // the tap is done: the wait comes next
  driver.stop();
  script.join();
  EXPECT_EQ(device.log, (std::vector<std::string>{"down 0 0", "up 0 0"}));
  EXPECT_FALSE(driver.closeWhenEnded());  // stopped: no close either
}

TEST_F(DriverTest, ClosesTheMainWindowOnlyOnceTheAppletEnded) {
  activity.appletStarted();
  EXPECT_FALSE(driver.closeWhenEnded(20));
  EXPECT_TRUE(device.log.empty());
  std::thread applet([&] { activity.appletEnded(); });
  EXPECT_TRUE(driver.closeWhenEnded());
  applet.join();
  EXPECT_EQ(device.log, (std::vector<std::string>{"close"}));
}

// Once the script has ended, an applet blocked in a wait that only a script could
// end is closed as a user would (again while it stays blocked), and the driver
// tells so. A running timer keeps a wait for any event alive; a main window that
// the host has closed already needs nothing more.
TEST_F(DriverTest, ClosesAnAppletThatWaitsForWhatOnlyAScriptCouldGive) {
  activity.appletStarted();
  activity.waiting(true);  // waitkey: the first close does not end it, the second does
  int closes = 0;
  device.onClose = [&] {
    if (++closes == 2) activity.appletEnded();
  };
  EXPECT_TRUE(driver.closeWhenEnded());
  EXPECT_TRUE(driver.waitedInVain());
  EXPECT_EQ(device.log, (std::vector<std::string>{"close", "close", "close"}));
  EXPECT_GE(device.flushes, 2);  // each verdict after the host has handled everything
}

TEST_F(DriverTest, AWaitThatSomethingElseCanEndIsNotClosed) {
  const struct {
    bool byTimers, timers, open, modal;
  } cases[] = {
      {true, true, true, false},    // nextevent with a timer running
      {false, false, false, false}, // the host has closed its window itself
      {false, false, true, true},   // a box is open
  };
  for (const auto& c : cases) {
    Activity activity;
    ModalAnswers answers{activity, [](const std::string&) {}};
    Driver driver{device, answers, activity, [](const std::string&) {}};
    device.log.clear();
    device.timers = c.timers;
    device.open = c.open;
    activity.appletStarted();
    activity.waiting(true, c.byTimers);
    if (c.modal) activity.modalOpened();
    EXPECT_FALSE(driver.closeWhenEnded(200));
    EXPECT_FALSE(driver.waitedInVain());
    EXPECT_TRUE(device.log.empty());
  }
}

}  // namespace
}  // namespace platform::automation
