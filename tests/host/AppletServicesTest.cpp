// The host as the console and event builtins see it, on the device's window system.
#include "host/AppletServices.h"

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/MainWindow.h"
#include "platform/ui/EditConstants.h"

using namespace hosttest;

namespace {

class IdleRunner : public host::AppletRunner {
 public:
  void run() override {}
  bool stopRequested() override { return false; }
  void requestStop() override {}
  bool closeAfterRun() override { return false; }
  void setCloseAfterRun() override {}
};

struct Services : HostScreen {
  host::HostApp app{appletChoice(), 240, 320};
  host::MainWindow window{app};
  IdleRunner runner;
  host::AppletServices services{app, runner};
  std::u16string echoed;

  static host::StartupChoice appletChoice() {
    host::StartupChoice c;
    c.kind = host::AppletKind::v3;
    c.launcherMode = false;
    return c;
  }
  Services() {
    window.create();
    app.createConsole();
    log.watch(app.console());
    services.consoleEcho = [this](std::u16string_view t) { echoed += t; };
  }
};

}  // namespace

TEST(AppletServices, EveryConsoleWriteSelectsTheEndAndReplacesEvenWithNoText) {
  Services s;
  s.services.consoleAppend(u"ab");
  s.services.consoleAppend(u"");
  const HWND console = s.app.console();
  EXPECT_EQ(s.log.take({ui::EM_SETSEL, ui::EM_REPLACESEL}),
            (std::vector<Msg>{{console, ui::EM_SETSEL, WPARAM(-1)}, {console, ui::EM_REPLACESEL},
                              {console, ui::EM_SETSEL, WPARAM(-1)}, {console, ui::EM_REPLACESEL}}));
  EXPECT_EQ(ui::windowText(console), u"ab");
  EXPECT_EQ(s.echoed, u"ab");
}
