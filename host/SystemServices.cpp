/*
 * Owns the device services of a process and lends them out as plain pointers, so this object has
 * to outlive the runtime it is connected to. Program starts from a due run go through open() and
 * from there to the shell executor. runDueOnce builds the same services without a runtime, starts
 * what is due at the present device time and returns.
 */
#include "host/SystemServices.h"

#include <cstdio>

#include "builtins/Runtime.h"
#include "builtins/data/system/SystemBuiltinState.h"
#include "host/ExitStatus.h"
#include "host/StartCheck.h"
#include "platform/clock/DeviceClock.h"
#include "platform/fs/FileSystem.h"
#include "platform/registry/Registry.h"

namespace host {

// Members are built in the order of their declaration: scheduleError_ comes before schedule_,
// which may write its reason there, and starter_ before shell_, which keeps its address.
SystemServices::SystemServices(const Settings& settings, platform::fs::FileSystem& files, bool headless)
    : system_(&settings_),
      schedule_(platform::shell::RunSchedule::open(files.systemFolder(), &scheduleError_)),
      starter_(settings, files),
      shell_({&files, &settings_, &starter_, settings.hostOpen}),
      sound_({&files, headless, stderr, {}}) {}

SystemServices::~SystemServices() {
  // The watcher calls back into open(), so it is stopped while the shell and the schedule still
  // exist.
  if (watcher_) watcher_->stop();
}

void SystemServices::connect(builtins::Runtime& runtime) {
  setRegistry(runtime.registry);
  auto& state = runtime.state<builtins::data::SystemBuiltinState>();
  state.sound = &sound_;
  state.shell = &shell_;
  state.schedule = schedule_.get();
  state.system = &system_;
}

bool SystemServices::open(std::u16string_view devicePath) {
  // A view need not end in a NUL, but lpFile is read as a C string; the copy lives until the call
  // returns.
  const std::u16string file(devicePath);
  platform::shell::SHELLEXECUTEINFO info;
  info.cbSize = platform::shell::kShellExecuteInfoSize;
  info.lpVerb = u"open";
  info.lpFile = file.c_str();
  return shell_.ShellExecuteEx(&info);
}

void SystemServices::watchSchedule(const platform::clock::DeviceClock& clock) {
  if (!schedule_) return;
  // The watcher holds the clock by reference, so the caller's clock must outlive it.
  watcher_ = std::make_unique<platform::shell::DueRunWatcher>(
      *schedule_,
      [&clock] {
        platform::clock::SYSTEMTIME now;
        clock.GetLocalTime(&now);
        return now;
      },
      [this](std::u16string_view program) { open(program); });
  watcher_->start();
}

int runDueOnce(const Settings& settings) {
  auto cannot = [](const std::string& why) {
    std::fprintf(stderr, "vcshell: --run-due: %s\n", why.c_str());
    return kExitCannotStart;
  };
  if (!settings.appletPath.empty()) return cannot("takes no applet (got " + settings.appletPath + ")");
  if (std::string why = rootProblem(settings.root, settings.rootLabel); !why.empty()) return cannot(why);
  std::string error;
  std::unique_ptr<platform::fs::FileSystem> files = platform::fs::FileSystem::open(settings.root, &error);
  if (!files) return cannot(settings.rootLabel + error);
  SystemServices services(settings, *files, true);
  // Without the registry only applets start: documents have no associations.
  std::unique_ptr<platform::registry::Registry> registry = platform::registry::Registry::open(files->systemFolder());
  services.setRegistry(registry.get());
  if (!services.schedule()) return cannot("the schedule of " + settings.root + ": " + services.scheduleError());
  platform::clock::DeviceClock clock(files->systemFolder());
  platform::clock::SYSTEMTIME now;
  clock.GetLocalTime(&now);
  // The result of open() is dropped here: the exit status tells whether the device could be used,
  // not whether each program started.
  platform::shell::startDueRuns(*services.schedule(), now,
                                [&services](std::u16string_view program) { services.open(program); });
  return kExitNormal;
}

}  // namespace host
