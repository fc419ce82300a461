// The device's system services for one runtime process: its settings, the
// schedule of runs and the watcher that starts those that fall due, the shell's
// program starts and the sounds, handed to the system builtins.
#pragma once

#include <memory>
#include <string>

#include "host/DeviceProgramStarter.h"
#include "host/Settings.h"
#include "platform/shell/DueRunWatcher.h"
#include "platform/shell/RunSchedule.h"
#include "platform/shell/ShellExecute.h"
#include "platform/sound/SoundPlayer.h"
#include "platform/sys/RegistrySettings.h"
#include "platform/sys/SystemInfo.h"

namespace builtins {
struct Runtime;
}
namespace platform::clock {
class DeviceClock;
}

namespace host {

class SystemServices {
 public:
  // A service whose store cannot be opened is missing; its builtins fail. The
  // settings and associations come from the device registry, once it is given.
  SystemServices(const Settings& settings, platform::fs::FileSystem& files, bool headless);
  ~SystemServices();

  // Hands the services to the system builtins and takes the runtime's registry.
  void connect(builtins::Runtime& runtime);
  void setRegistry(platform::registry::Registry* registry) { settings_.setRegistry(registry); }
  // Starts the scheduled runs that fall due while this process runs.
  void watchSchedule(const platform::clock::DeviceClock& clock);

  platform::shell::ShellExecutor& shell() { return shell_; }
  platform::shell::RunSchedule* schedule() { return schedule_.get(); }
  // Why the schedule is missing, empty when it is there.
  const std::string& scheduleError() const { return scheduleError_; }

  // Opens a program or document of the device as the shell does; true when it started.
  bool open(std::u16string_view devicePath);

 private:
  platform::sys::RegistrySettings settings_;
  platform::sys::SystemInfo system_;
  std::string scheduleError_;
  std::unique_ptr<platform::shell::RunSchedule> schedule_;
  DeviceProgramStarter starter_;
  platform::shell::ShellExecutor shell_;
  platform::sound::SoundPlayer sound_;
  std::unique_ptr<platform::shell::DueRunWatcher> watcher_;
};

// --run-due: starts what is due on the device of `settings`, then returns the
// exit status (2, with a line on standard error, when the device cannot be used).
int runDueOnce(const Settings& settings);

}  // namespace host
