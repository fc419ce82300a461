#include "host/Program.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "applet/TempResources.h"
#include "builtins/BuiltinTable.h"
#include "builtins/StandardBuiltins.h"
#include "builtins/TableDispatch.h"
#include "builtins/data/files/FileBuiltinState.h"
#include "builtins/data/ports/PortBuiltinState.h"
#include "extension/LibrarySearch.h"
#include "extension/NativeLoader.h"
#include "host/AppletLocation.h"
#include "host/AppletServices.h"
#include "host/BackingBitmap.h"
#include "host/ConsoleEcho.h"
#include "host/ExitStatus.h"
#include "host/HostApp.h"
#include "host/InstanceRegistry.h"
#include "host/MachineRunner.h"
#include "host/MainWindow.h"
#include "host/RuntimeProcess.h"
#include "host/SerialWaitThread.h"
#include "host/StartCheck.h"
#include "host/SystemServices.h"
#include "host/Startup.h"
#include "platform/automation/Activity.h"
#include "platform/automation/Session.h"
#include "platform/display/Display.h"
#include "platform/display/DisplayPump.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/fs/FileSystem.h"
#include "platform/gdi/Screen.h"
#include "platform/serial/CommPorts.h"
#include "platform/net/IrdaLinkSpec.h"
#include "platform/clock/DeviceClock.h"
#include "platform/objectstore/ObjectStore.h"
#include "platform/registry/Registry.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/ShellApi.h"
#include "platform/text/Utf8.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/controls/MessageBox.h"
#include "vm/Machine.h"
#include "vm/MemoryBudget.h"

namespace host {
namespace {

namespace fs = std::filesystem;
namespace automation = platform::automation;

// Tells the automation when the applet waits for input and when input arrives.
// Console text already appended is on standard output before the wait is known.
class ActivityLink : public interaction::EventObserver {
 public:
  explicit ActivityLink(ConsoleEcho& echo) : echo_(echo) {}
  void waiting(interaction::WaitKind kind) override {
    if (kind != interaction::WaitKind::none) echo_.flush();
    automation::activity().waiting(kind != interaction::WaitKind::none, kind == interaction::WaitKind::message);
  }
  void inputQueued() override { automation::activity().inputQueued(); }

 private:
  ConsoleEcho& echo_;
};

// A message box without owner.
void messageBox(std::u16string_view text, std::u16string_view caption) {
  std::u16string t(text), cap(caption);
  platform::ui::controls::MessageBoxW(0, t.c_str(), cap.c_str(), 0);
}

void showRuntimeMessage(std::u16string_view text) { messageBox(text, u"VelmarC Runtime"); }

// The runtime message box: no owner, OK only.
// Console text appended before the message comes before it.
class RuntimeBox : public vm::RuntimeMessages {
 public:
  RuntimeBox(HostApp& app) : app_(app) {}
  void show(std::u16string_view text) override {
    app_.consoleFlush();
    showRuntimeMessage(text);
  }

 private:
  HostApp& app_;
};

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The one line of a run that cannot start.
int cannotStart(const std::string& why) {
  std::fprintf(stderr, "vcshell: %s\n", why.c_str());
  std::fflush(stderr);
  return kExitCannotStart;
}

// Older applets go to vcshellv2 beside this program, whose status this process
// ends with.
int handOffToV2(const Settings& settings) {
  std::string self = ownProgram();
  std::string v2 = fs::path(self).parent_path().string() + "/" + kV2ProgramName;
  std::error_code ec;
  if (!fs::exists(v2, ec) || fs::is_directory(v2, ec)) {
    messageBox(kMissingV2Text, kMissingV2Caption);
    return cannotStart(settings.appletPath + ": the older runtime " + kV2ProgramName + " was not found (looked for " +
                       v2 + ")");
  }
  if (sameIgnoringCase(v2, self)) {
    messageBox(kRenamedText, u"Error");
    return cannotStart(settings.appletPath + ": this program is installed as the older runtime " + v2);
  }
  return runToEnd(v2, commandLineFor(settings, settings.appletPath));
}

}  // namespace

int runProgram(const Settings& settings) {
  if (settings.runDue) return runDueOnce(settings);
  const bool onScreen = platform::display::chooseDisplay(settings.headless) == platform::display::DisplayKind::Sdl;
  for (const std::string& why : {rootProblem(settings.root, settings.rootLabel), scriptProblem(settings.script)})
    if (!why.empty()) return cannotStart(why);
  // The socket extension learns its link and its device from the environment,
  // before any thread that could read the environment runs.
  {
    std::error_code ec;
    setenv(platform::net::kIrdaLinkVariable, settings.irda.c_str(), 1);
    setenv(platform::net::kIrdaDeviceVariable, fs::absolute(settings.root, ec).lexically_normal().c_str(), 1);
  }
  AppletLocation location = locateApplet(settings.root, settings.appletPath);
  StartupChoice choice = chooseStartup(location.hostPath);
  // Headless without a script nothing could use the launcher that a path of no
  // applet opens; a file the loader refuses never runs.
  std::vector<uint8_t> appletFile;
  std::string refused =
      choice.kind == AppletKind::v3 ? loadProblem(settings.appletPath, location.hostPath, appletFile) : "";
  if (!onScreen && settings.script.empty() && refused.empty())
    refused = notAnAppletProblem(settings.appletPath, location.hostPath, choice);
  if (!refused.empty() && !onScreen) return cannotStart(refused);

  std::string error;
  std::unique_ptr<platform::fs::FileSystem> files = platform::fs::FileSystem::open(settings.root, &error);
  InstanceRegistry registry(settings.root + "/" + platform::fs::kSystemFolderName);
  // The automation: modal hooks from the start (the boxes of start-up answer through
  // them too), the script once the windows exist. A script from standard input is
  // read to its end before it runs: a line in it that is no command ends the run.
  platform::automation::Session session({settings.script, !onScreen, platform::shell::pickMenuBarItem});
  session.refuseBadScripts([](const std::string& why) {
    std::fflush(stdout);
    std::_Exit(cannotStart(why));
  });
  if (!files) {
    if (onScreen)
      messageBox(platform::text::utf8ToUtf16("Cannot open the device at " + settings.root + ": " + error), u"Error");
    return cannotStart(settings.rootLabel + error);
  }

  if (!location.storageCardFolder.empty()) files->mountStorageCard(location.storageCardFolder);
  if (std::u16string mapped = files->toDevicePath(location.hostPath); !mapped.empty())
    location.devicePath = mapped;
  applet::TempResources resources(*files);
  // The ports of an applet run, mapped before anything runs so that a peer can
  // attach to a pseudo-terminal or a listener at once. The launcher opens none, and
  // leaves listening ports free for the applets it starts.
  platform::serial::CommPorts ports(files->handles());
  ports.onNote = [](const std::string& note) {
    std::fprintf(stderr, "vcshell: %s\n", note.c_str());
    std::fflush(stderr);
  };
  if (choice.kind == AppletKind::v3 && !choice.launcherMode && refused.empty()) {
    for (const SerialMapping& m : settings.serial) {
      std::string why, announce;
      if (!ports.map(m.port, *platform::serial::parsePortTarget(m.target), &why, &announce))
        return cannotStart("--serial: " + why);
      if (!announce.empty()) std::fprintf(stderr, "vcshell: %s\n", announce.c_str());
    }
    std::fflush(stderr);
  }

  if (choice.kind == AppletKind::v2) return handOffToV2(settings);
  if (choice.launcherMode) {
    // One launcher per device: a running one (or an applet still titled as the
    // launcher) comes to the front instead. Looking and listing this one are one
    // step, so of launchers started at once one stays.
    long other = registry.publishUnlessFound(kMainClass, kInitialTitle);
    if (other && registry.raise(other)) {
      // Nobody sees that come about without a window; a script given here cannot run.
      if (!onScreen || !settings.script.empty()) cannotStart(kOtherLauncherRuns);
      return settings.script.empty() ? kExitNormal : kExitCannotStart;
    }
    signal(SIGCHLD, SIG_IGN);  // started applets are not waited for
  }

  platform::gdi::configureScreen({settings.screenWidth, settings.screenHeight, settings.screenBpp});
  platform::display::DisplayOptions displayOptions;
  displayOptions.headless = settings.headless;
  displayOptions.zoom = settings.zoom;
  displayOptions.title = "VelmarC";
  std::unique_ptr<platform::display::Display> display = platform::display::createDisplay(displayOptions);
  session.setHeadless(display->kind() == platform::display::DisplayKind::Headless);
  SystemServices system(settings, *files, display->kind() == platform::display::DisplayKind::Headless);
  // The host thread's waits, modal loops included, take the display's input and
  // show the screen from now on.
  platform::display::DisplayPump pump(*display);
  platform::display::connectWindowSystem();
  platform::shell::startShell();

  HostApp app(choice, settings.screenWidth, settings.screenHeight);
  app.setFileSystem(files.get());
  app.setRegistry(&registry);
  SerialWaitThread serialWait(ports, app.events(), [&app] { return app.mainWindow(); });
  app.onCleanup = [&resources, &serialWait] {
    resources.deleteAll();
    serialWait.stopWaiting();
  };
  // Through the shell, which follows the launcher's shortcuts to their applets.
  app.startApplet = [&system](std::u16string_view path) { system.open(path); };
  MainWindow mainWindow(app);
  HWND main = mainWindow.create();
  if (!main) return kExitNormal;
  // Listed once there is a window to bring forward (a launcher is listed already).
  registry.publish(kMainClass, kInitialTitle, [&mainWindow] { mainWindow.bringToFront(); });
  session.setMainWindow(main);
  if (choice.fullScreen) app.applyFullScreen();
  platform::ui::ShowWindow(main, platform::ui::SW_SHOW);
  app.clearScreen();
  app.createConsole();

  // Applet mode: the machine and its builtins on the applet thread.
  vm::memoryBudget.setLimit(uint64_t(settings.memoryMiB) << 20);
  builtins::BuiltinTable table;
  builtins::addStandardBuiltins(table);
  app.setHostHandlers(&table.hostHandlers());
  builtins::Runtime runtime;
  runtime.appletPath = location.devicePath;
  runtime.files = files.get();
  runtime.state<builtins::data::PortBuiltinState>() = {&ports, &serialWait};
  // The device's own time, shared by every runtime process of this device root.
  platform::clock::DeviceClock clock(files->systemFolder());
  runtime.clock = &clock;
  // The device registry, shared with every runtime process of this device root; a
  // new device gets the keys that the runtime's parts read (NewDeviceKeys.h).
  std::string registryError;
  std::unique_ptr<platform::registry::Registry> deviceRegistry =
      platform::registry::Registry::open(files->systemFolder(), &registryError);
  if (!deviceRegistry) std::fprintf(stderr, "vcshell: the device registry cannot be opened: %s\n", registryError.c_str());
  runtime.registry = deviceRegistry.get();
  std::unique_ptr<platform::objectstore::ObjectStore> objectStore =
      platform::objectstore::ObjectStore::open(files->systemFolder(), &registryError);
  if (!objectStore) std::fprintf(stderr, "vcshell: the object store cannot be opened: %s\n", registryError.c_str());
  runtime.objectStore = objectStore.get();
  system.connect(runtime);
  // A file dialog brings back the task bar and the input-panel button.
  if (choice.fullScreen)
    runtime.state<builtins::data::FileBuiltinState>().restoreFullScreen = [main] {
      platform::shell::SHFullScreen(main, platform::shell::SHFS_HIDETASKBAR | platform::shell::SHFS_HIDESIPBUTTON);
    };
  std::unique_ptr<AppletServices> services;
  std::unique_ptr<builtins::TableDispatch> dispatch;
  std::unique_ptr<extension::NativeLoader> libraries;
  std::unique_ptr<vm::Machine> machine;
  std::unique_ptr<MachineRunner> runner;
  std::unique_ptr<AppletThread> thread;
  ConsoleEcho echo(stdout);
  app.setConsoleEcho(&echo);
  ActivityLink activityLink(echo);
  RuntimeBox runtimeBox(app);
  BackingBitmap backing;

  if (!refused.empty()) {
    // As on the device, the window of an applet that cannot be loaded stays open
    // and empty until its user closes it.
    cannotStart(refused);
  } else if (!choice.launcherMode) {
    dispatch = std::make_unique<builtins::TableDispatch>(
        table, runtime, [&runtimeBox](std::u16string_view text) { runtimeBox.show(text); });
    machine = std::make_unique<vm::Machine>(dispatch.get(), &runtimeBox);
    libraries = std::make_unique<extension::NativeLoader>(
        extension::libraryFolders(location.hostPath, ownProgram()),
        [&app](std::u16string_view text, std::u16string_view caption) {
          app.consoleFlush();
          messageBox(text, caption);
        });
    runner = std::make_unique<MachineRunner>(*machine, location.hostPath, std::move(appletFile),
                                             location.devicePath, &resources, libraries.get());
    runner->onStopRequested = [&ports] { ports.abortAll(); };
    services = std::make_unique<AppletServices>(app, *runner);
    runtime.host = services.get();
    app.events().setObserver(&activityLink);
    // The window's picture as it is now: the white of start-up.
    if (backing.create(main)) {
      app.setBacking(&backing);
      runtime.backing = &backing.state();
    }
    thread = std::make_unique<AppletThread>(*runner, [main] { platform::ui::PostMessageW(main, WM_CLOSE, 0, 0); });
    thread->onEnded = [&echo] {
      echo.flush();
      automation::activity().appletEnded();
    };
    app.setApplet(thread.get(), runner.get());
    automation::activity().appletStarted();
  } else {
    platform::ui::PostMessageW(main, HM_LAUNCHER_START, 0, 0);
  }
  // The script starts before the applet, so that boxes it opens at once already
  // know what the script will answer.
  if (!session.start()) return kExitCannotStart;
  if (thread) thread->start();
  system.watchSchedule(clock);

  int code = mainWindow.runMessageLoop();
  if (!refused.empty()) code = kExitCannotStart;
  else if (code == kExitNormal && runner && runner->failed()) code = kExitRuntimeError;
  else if (session.appletWaitedInVain()) {
    std::fprintf(stderr, "vcshell: the applet waits for input and the script has ended\n");
    code = kExitWaitsForInput;
  }
  echo.finish();
  std::fflush(stdout);
  std::fflush(stderr);
  // The applet thread may still be blocked in a builtin and the script in a wait:
  // the process ends here without waiting for either.
  registry.withdraw();
  std::_Exit(code);
}

}  // namespace host
