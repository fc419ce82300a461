// The runtime services and per-process state that builtins reach through
// Call::runtime(). The host fills it in at start-up; tests fill in what they need.
// Each builtin family keeps its own state in one member here.
#pragma once

#include <string>

namespace builtins {

struct Runtime {
  // Device path of the running applet, exactly as the runtime received it.
  std::u16string appletPath;
};

}  // namespace builtins
