// The host as the console and event builtins see it, on the recording window system.
#include "host/AppletServices.h"

#include <gtest/gtest.h>

#include "FakeWindowSystem.h"

using namespace testing_host;

namespace {

class IdleRunner : public host::AppletRunner {
 public:
  void run() override {}
  bool stopRequested() override { return false; }
  void requestStop() override {}
  bool closeAfterRun() override { return false; }
  void setCloseAfterRun() override {}
};

struct Services {
  FakeWindowSystem ws;
  host::HostApp app{ws, appletChoice(), 240, 320};
  IdleRunner runner;
  host::AppletServices services{app, ws, runner};
  std::u16string echoed;

  static host::StartupChoice appletChoice() {
    host::StartupChoice c;
    c.kind = host::AppletKind::v3;
    c.launcherMode = false;
    return c;
  }
  Services() {
    app.setMainWindow(ws.make(1));
    app.createConsole();
    services.consoleEcho = [this](std::u16string_view t) { echoed += t; };
    ws.log.clear();
  }
};

}  // namespace

TEST(AppletServices, EveryConsoleWriteSelectsTheEndAndReplacesEvenWithNoText) {
  Services s;
  s.services.consoleAppend(u"ab");
  s.services.consoleAppend(u"");
  EXPECT_EQ(s.ws.log, (std::vector<std::string>{"append ab", "append "}));
  EXPECT_EQ(s.echoed, u"ab");
}
