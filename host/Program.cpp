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

// The runtime message box: no owner, OK only.
// Console text appended before the message comes before it.
class RuntimeBox : public vm::RuntimeMessages {
 public:
  RuntimeBox(HostApp& app, std::u16string caption) : app_(app), caption_(std::move(caption)) {}
  void show(std::u16string_view text) override {
    app_.consoleFlush();
    messageBox(text, caption_);
  }

 private:
  HostApp& app_;
  std::u16string caption_;
};

// vcshell's machine: the v3 Machine on the table's builtins, with the extension
// libraries the applet names.
class V3Machine : public AppletMachine {
 public:
  explicit V3Machine(MachineContext& c)
      : dispatch_(c.table, c.runtime, [&messages = c.messages](std::u16string_view text) { messages.show(text); }),
        machine_(&dispatch_, &c.messages),
        libraries_(extension::libraryFolders(c.hostPath, ownProgram()),
                   [&app = c.app](std::u16string_view text, std::u16string_view caption) {
                     app.consoleFlush();
                     messageBox(text, caption);
                   }),
        runner_(machine_, c.hostPath, std::move(c.file), c.devicePath, &c.resources, &libraries_) {
    runner_.onStopRequested = c.onStopRequested;
  }
  AppletRunner& runner() override { return runner_; }
  bool failed() const override { return runner_.failed(); }

 private:
  builtins::TableDispatch dispatch_;
  vm::Machine machine_;
  extension::NativeLoader libraries_;
  MachineRunner runner_;
};

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string programName = "vcshell";

// The one line of a run that cannot start.
int cannotStart(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", programName.c_str(), why.c_str());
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
  // The script and the standard streams carry over, so the older runtime's run is
  // as scriptable as this one's.
  std::vector<std::string> args = commandLineFor(settings, settings.appletPath);
  if (!settings.script.empty()) args.insert(args.begin(), "--script=" + settings.script);
  return runToEnd(v2, args);
}

}  // namespace

RuntimeFlavour v3Flavour() {
  RuntimeFlavour f;
  f.loadProblem = loadProblem;
  f.makeMachine = [](MachineContext& c) { return std::make_unique<V3Machine>(c); };
  return f;
}

int runProgram(const Settings& settings, const RuntimeFlavour& flavour) {
  programName = flavour.name;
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
  if (choice.kind == flavour.runs) choice.launcherMode = false;
  // Headless without a script nothing could use the launcher that a path of no
  // applet opens; a file the loader refuses never runs.
  std::vector<uint8_t> appletFile;
  std::string refused =
      choice.kind == flavour.runs ? flavour.loadProblem(settings.appletPath, location.hostPath, appletFile) : "";
  const bool refusedHere = flavour.refusalBox && !settings.appletPath.empty() && choice.kind != flavour.runs;
  if (refused.empty() && (refusedHere || (!onScreen && settings.script.empty())))
    refused = notAnAppletProblem(settings.appletPath, location.hostPath, choice);
  if (refused.empty() && refusedHere) refused = settings.appletPath + ": not an applet of the older formats";
  if (!refused.empty() && !onScreen && !flavour.refusalBox) return cannotStart(refused);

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
    std::fprintf(stderr, "%s: %s\n", programName.c_str(), note.c_str());
    std::fflush(stderr);
  };
  if (choice.kind == flavour.runs && !choice.launcherMode && refused.empty()) {
    for (const SerialMapping& m : settings.serial) {
      std::string why, announce;
      if (!ports.map(m.port, *platform::serial::parsePortTarget(m.target), &why, &announce))
        return cannotStart("--serial: " + why);
      if (!announce.empty()) std::fprintf(stderr, "%s: %s\n", programName.c_str(), announce.c_str());
    }
    std::fflush(stderr);
  }

  if (!refused.empty() && flavour.refusalBox) {
    flavour.refusalBox();
    return cannotStart(refused);
  }
  if (choice.kind == AppletKind::v2 && flavour.handsOffOlderApplets) return handOffToV2(settings);
  if (choice.launcherMode && flavour.singleLauncher) {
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
  if (flavour.consoleToggled) app.onConsoleToggled = [&app, &flavour](bool visible) { flavour.consoleToggled(app, visible); };
  // Through the shell, which follows the launcher's shortcuts to their applets.
  app.startApplet = [&system](std::u16string_view path) { system.open(path); };
  app.setLauncherCommands({flavour.menus.removeCommand, flavour.menus.refreshCommand});
  app.setShutWait(flavour.shutWaitMs);
  MainWindow mainWindow(app, flavour.menus);
  HWND main = mainWindow.create();
  if (!main) return kExitNormal;
  if (!flavour.title.empty()) app.setTitle(flavour.title);
  // Listed once there is a window to bring forward (a launcher is listed already).
  registry.publish(kMainClass, kInitialTitle, [&mainWindow] { mainWindow.bringToFront(); });
  session.setMainWindow(main);
  if (choice.fullScreen) app.applyFullScreen();
  platform::ui::ShowWindow(main, platform::ui::SW_SHOW);
  app.clearScreen();
  if (flavour.consoleRect) app.setConsoleRect(flavour.consoleRect(settings.screenWidth, settings.screenHeight));
  app.setConsoleId(flavour.consoleId);
  app.createConsole();

  // Applet mode: the machine and its builtins on the applet thread.
  vm::memoryBudget.setLimit(uint64_t(settings.memoryMiB) << 20);
  builtins::BuiltinTable table(flavour.slots);
  builtins::addStandardBuiltins(table);
  if (flavour.adjustTable) flavour.adjustTable(table);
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
  std::unique_ptr<AppletMachine> machine;
  AppletRunner* runner = nullptr;
  std::unique_ptr<AppletThread> thread;
  ConsoleEcho echo(stdout);
  app.setConsoleEcho(&echo);
  ActivityLink activityLink(echo);
  RuntimeBox runtimeBox(app, flavour.messageCaption);
  BackingBitmap backing;

  if (!refused.empty()) {
    // As on the device, the window of an applet that cannot be loaded stays open
    // and empty until its user closes it.
    cannotStart(refused);
  } else if (!choice.launcherMode) {
    MachineContext context{table, runtime, runtimeBox, location.hostPath, std::move(appletFile),
                           location.devicePath, resources, app, [&ports] { ports.abortAll(); }};
    machine = flavour.makeMachine(context);
    runner = &machine->runner();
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
    app.setApplet(thread.get(), runner);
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
  else if (code == kExitNormal && machine && machine->failed()) code = kExitRuntimeError;
  else if (session.appletWaitedInVain()) {
    std::fprintf(stderr, "%s: the applet waits for input and the script has ended\n", programName.c_str());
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
