// What the port builtins are given by the host: the device's ports and the
// serial-wait thread. The handle mode table they share with the file builtins is
// FileBuiltinState's.
#pragma once

#include <cstdint>

namespace platform::serial {
class CommPorts;
}

namespace builtins::data {

// The one background wait of the process (the host's serial-wait thread).
class BackgroundPortWait {
 public:
  virtual ~BackgroundPortWait() = default;
  // Unless a background wait is in progress: waits once for an event of the port's
  // mask on another thread, then queues event 12 (wParam the events, lParam the
  // handle). A call while one is in progress does nothing.
  virtual void startWait(uint32_t handle) = 0;
};

struct PortBuiltinState {
  platform::serial::CommPorts* ports = nullptr;
  BackgroundPortWait* background = nullptr;  // none: serwait with mode 0 only returns 0
};

}  // namespace builtins::data
