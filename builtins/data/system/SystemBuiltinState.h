// The device services that the system builtins reach, set up by the host before
// the applet starts. A service left null makes its builtins fail (or, for beep and
// addrecentdoc, do nothing).
#pragma once

namespace platform::sound {
class SoundPlayer;
}
namespace platform::shell {
class ShellExecutor;
class RunSchedule;
}  // namespace platform::shell
namespace platform::sys {
class SystemInfo;
}

namespace builtins::data {

struct SystemBuiltinState {
  platform::sound::SoundPlayer* sound = nullptr;
  platform::shell::ShellExecutor* shell = nullptr;
  platform::shell::RunSchedule* schedule = nullptr;
  platform::sys::SystemInfo* system = nullptr;
};

}  // namespace builtins::data
