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
  std::FILE* out = std::tmpfile();
  host::ConsoleEcho echo{out};

  static host::StartupChoice appletChoice() {
    host::StartupChoice c;
    c.kind = host::AppletKind::v3;
    c.launcherMode = false;
    return c;
  }
  Services() {
    app.setMainWindow(ws.make(1));
    app.createConsole();
    app.setConsoleEcho(&echo);
    ws.log.clear();
  }
  ~Services() { std::fclose(out); }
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
  const std::string notice = "post " + std::to_string(host::HM_CONSOLE_TEXT) + " 0";
  s.services.consoleAppend(u"ab");
  s.services.consoleAppend(u"");
  s.services.consoleAppend(u"c\r");
  EXPECT_EQ(s.ws.log, (std::vector<std::string>{notice}));
  s.app.deliverConsoleText();
  EXPECT_EQ(s.ws.log, (std::vector<std::string>{notice, "append abc\r"}));
  EXPECT_EQ(s.echoed(), "abc");  // the return waits for what follows it

  s.ws.log.clear();
  s.services.consoleAppend(u"");
  s.app.deliverConsoleText();
  s.app.deliverConsoleText();  // a late notice finds nothing to do
  EXPECT_EQ(s.ws.log, (std::vector<std::string>{notice, "append "}));
  s.services.consoleAppend(u"\nd");
  s.app.deliverConsoleText();
  EXPECT_EQ(s.echoed(), "abc\nd");
}
