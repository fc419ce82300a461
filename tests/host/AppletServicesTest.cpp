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
  std::FILE* out = std::tmpfile();
  host::ConsoleEcho echo{out};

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
    app.setConsoleEcho(&echo);
  }
  ~Services() { std::fclose(out); }
  // The console notices posted to the main window and not yet handled (taken here).
  int notices(HWND main) {
    int n = 0;
    ui::MSG m;
    while (ui::PeekMessageW(&m, main, host::HM_CONSOLE_TEXT, host::HM_CONSOLE_TEXT, ui::PM_REMOVE)) ++n;
    return n;
  }
  std::string echoed() {
    std::string bytes(size_t(std::ftell(out)), '\0');
    std::rewind(out);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), out));
    return bytes;
  }
};

}  // namespace

// Writes gather until the host thread moves them into the console: one notice to the
// host and one append (at the caret, as every write is) for the lot, empty writes
// included; once the host has caught up, the next write is announced again.
TEST(AppletServices, ConsoleWritesGatherIntoOneNoticeAndOneAppend) {
  Services s;
  s.services.consoleAppend(u"ab");
  s.services.consoleAppend(u"");
  s.services.consoleAppend(u"c\r");
  const HWND console = s.app.console(), main = s.app.mainWindow();
  EXPECT_EQ(s.notices(main), 1);
  EXPECT_TRUE(s.log.take({ui::EM_SETSEL, ui::EM_REPLACESEL}).empty());
  const std::vector<Msg> oneAppend{{console, ui::EM_SETSEL, WPARAM(-1)}, {console, ui::EM_REPLACESEL}};
  s.app.deliverConsoleText();
  EXPECT_EQ(s.log.take({ui::EM_SETSEL, ui::EM_REPLACESEL}), oneAppend);
  EXPECT_EQ(ui::windowText(console), u"abc\r");
  EXPECT_EQ(s.echoed(), "abc");  // the return waits for what follows it

  s.services.consoleAppend(u"");
  EXPECT_EQ(s.notices(main), 1);
  s.app.deliverConsoleText();
  s.app.deliverConsoleText();  // a late notice finds nothing to do
  EXPECT_EQ(s.log.take({ui::EM_SETSEL, ui::EM_REPLACESEL}), oneAppend);
  s.services.consoleAppend(u"\nd");
  s.app.deliverConsoleText();
  EXPECT_EQ(s.echoed(), "abc\nd");
}
