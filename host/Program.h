// vcshell from its settings to its exit code: version dispatch and the hand-off to
// vcshellv2, the single-instance check of the launcher, the main window, the
// applet thread or the launcher, the automation script, and the message loop.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "builtins/BuiltinTable.h"
#include "builtins/Runtime.h"
#include "host/AppletThread.h"
#include "host/MainWindow.h"
#include "host/Settings.h"
#include "host/Startup.h"
#include "vm/RuntimeMessages.h"

namespace applet {
class TempResources;
}

namespace host {

class HostApp;

// The machine of one run as the program holds it: the runner the applet thread
// drives, and whether a runtime error ended the run.
class AppletMachine {
 public:
  virtual ~AppletMachine() = default;
  virtual AppletRunner& runner() = 0;
  virtual bool failed() const = 0;
};

// What the program hands a runtime's machine maker.
struct MachineContext {
  builtins::BuiltinTable& table;
  builtins::Runtime& runtime;
  vm::RuntimeMessages& messages;
  std::string hostPath;
  std::vector<uint8_t> file;  // the applet's bytes when start-up read them
  std::u16string devicePath;
  applet::TempResources& resources;
  HostApp& app;
  // When the run is asked to stop: what blocks in the ports lets go.
  std::function<void()> onStopRequested;
};

// What makes one runtime program on the shared host: vcshell runs v3 applets and
// hands older ones to vcshellv2; vcshellv2 runs the older ones with its own
// machine and table and refuses everything else.
struct RuntimeFlavour {
  std::string name = "vcshell";  // in the lines on standard error
  AppletKind runs = AppletKind::v3;
  // The loader's verdict on a file of the kind it runs; empty when it loads. The
  // bytes read are left in `file`.
  std::function<std::string(const std::string& given, const std::string& hostPath, std::vector<uint8_t>& file)>
      loadProblem;
  // Shown (then the run cannot start) for a file this runtime does not run; with
  // none, such a file opens the launcher.
  std::function<void()> refusalBox;
  bool handsOffOlderApplets = true;
  bool singleLauncher = true;     // one launcher per device
  std::u16string title;           // of the main window at start; empty: the default
  std::u16string messageCaption = u"VelmarC Runtime";  // of the machine's boxes
  MenuTexts menus;
  // After the console command has shown or hidden the console.
  std::function<void(HostApp&, bool visible)> consoleToggled;
  // The console's place on a screen of this size; none: the host's own.
  std::function<platform::RECT(int width, int height)> consoleRect;
  int32_t consoleId = kConsoleId;  // the console's window id
  // >= 0: closing stops the run and waits this long for the applet thread, then
  // quits (no close protocol, no close event); -1: the close protocol.
  int shutWaitMs = -1;
  std::span<const builtins::SlotInfo> slots = builtins::kV3Slots;
  // Changes to the standard builtins (after every family has added its own).
  std::function<void(builtins::BuiltinTable&)> adjustTable;
  std::function<std::unique_ptr<AppletMachine>(MachineContext&)> makeMachine;
};

// vcshell's own flavour.
RuntimeFlavour v3Flavour();

int runProgram(const Settings& settings, const RuntimeFlavour& flavour = v3Flavour());

}  // namespace host
