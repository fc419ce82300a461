// The runtime services and per-process state that builtins reach through
// Call::runtime(). The host fills it in at start-up; tests fill in what they need.
// Each builtin family keeps its own state in one member here.
#pragma once

#include <cstdint>
#include <string>

#include "builtins/data/files/FileBuiltinState.h"
#include "builtins/data/math/Random.h"

namespace interaction {
class HostServices;
struct Backing;
}
namespace platform::clock {
class DeviceClock;
}
namespace platform::fs {
class FileSystem;
}

namespace builtins {

struct Runtime {
  // Device path of the running applet, exactly as the runtime received it.
  std::u16string appletPath;
  // The host's windows, dialogs and event queue; null when no host runs (the
  // console, dialog and event builtins then do nothing).
  interaction::HostServices* host = nullptr;
  // The backing bitmap that drawing mirrors into; null when none was made (the
  // launcher, tests).
  interaction::Backing* backing = nullptr;
  // The device's local time; null: the host's local time, which settime cannot set.
  platform::clock::DeviceClock* clock = nullptr;
  // The device file system; null: every file builtin fails.
  platform::fs::FileSystem* files = nullptr;
  // Handle mode table (shared with the port builtins), findfile's search, dialogs.
  data::FileBuiltinState fileState;
  // Source of frand and rand, seeded once from the host's entropy.
  data::Random random;
};

}  // namespace builtins
