// The runtime services and per-process state that builtins reach through
// Call::runtime(). The host fills in the services at start-up; tests fill in what
// they need. Each builtin family keeps its own state in a type of its own, made on
// first use by state<T>(): no family sees another's, and a family that adds state
// recompiles only itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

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
namespace platform::registry {
class Registry;
}
namespace platform::objectstore {
class ObjectStore;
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
  // The device registry; null: every registry builtin fails.
  platform::registry::Registry* registry = nullptr;
  // The device's object store; null: every database builtin fails.
  platform::objectstore::ObjectStore* objectStore = nullptr;

  // The state of type State of this runtime, default-made on first use. State is
  // a family's own type (data::FileBuiltinState, data::Random, ...). Builtins run
  // one at a time on the applet thread; the host sets state up before the applet
  // starts.
  template <class State>
  State& state() {
    const size_t id = stateId<State>();
    if (id >= states_.size()) states_.resize(id + 1);
    if (!states_[id]) states_[id] = std::make_shared<State>();
    return *static_cast<State*>(states_[id].get());
  }

 private:
  static size_t nextStateId() {
    static std::atomic<size_t> next{0};
    return next++;
  }
  template <class State>
  static size_t stateId() {
    static const size_t id = nextStateId();
    return id;
  }

  std::vector<std::shared_ptr<void>> states_;  // by state id; the pointer knows its type's destructor
};

}  // namespace builtins
