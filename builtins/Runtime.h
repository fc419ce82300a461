// The runtime services and per-process state that builtins reach through
// Call::runtime(). The host fills it in at start-up; tests fill in what they need.
// Each builtin family keeps its own state in one member here.
#pragma once

#include <string>

namespace interaction {
class HostServices;
}

namespace builtins {

struct Runtime {
  // Device path of the running applet, exactly as the runtime received it.
  std::u16string appletPath;
  // The host's windows, dialogs and event queue; null when no host runs (the
  // console, dialog and event builtins then do nothing).
  interaction::HostServices* host = nullptr;
};

}  // namespace builtins
