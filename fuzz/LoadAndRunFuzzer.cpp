// libFuzzer target: arbitrary bytes loaded and run as an applet. Builtins do
// nothing (except the exit-function and stop slots, so those paths run too),
// messages are discarded, and a watchdog stops runs that take too long.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

#include "applet/Loader.h"
#include "builtins/Slots.h"
#include "vm/Machine.h"

namespace {

class QuietBuiltins : public vm::BuiltinDispatch {
 public:
  bool call(uint32_t slot, vm::Value* args, uint32_t count, vm::Value& result,
            vm::MachineAccess& machine) override {
    using builtins::Slot;
    if (Slot(slot) == Slot::appexit) machine.requestStop();
    if (Slot(slot) == Slot::onexit && count > 0) machine.setExitFunction(args[0].asInt());
    if (slot % 7 == 3) result.setInt(int32_t(slot));  // some calls change the result
    return slot < builtins::kV3SlotCount;
  }
};

class QuietMessages : public vm::RuntimeMessages {
 public:
  void show(std::u16string_view) override {}
};

// Asks the current run to stop, again and again, once it has used its time: the
// loop clears the flag when it starts, and the exit function runs a second loop.
class Watchdog {
 public:
  static constexpr auto kBudget = std::chrono::milliseconds(10);

  Watchdog() : thread_([this] { watch(); }) { thread_.detach(); }

  void begin(vm::Machine* m) {
    std::lock_guard lock(mutex_);
    machine_ = m;
    started_ = std::chrono::steady_clock::now();
  }
  void end() {
    std::lock_guard lock(mutex_);
    machine_ = nullptr;
  }

 private:
  void watch() {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::lock_guard lock(mutex_);
      if (machine_ && std::chrono::steady_clock::now() - started_ > kBudget) machine_->requestStop();
    }
  }

  std::mutex mutex_;
  vm::Machine* machine_ = nullptr;
  std::chrono::steady_clock::time_point started_;
  std::thread thread_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Watchdog* watchdog = new Watchdog;  // lives for the process
  QuietBuiltins builtins;
  QuietMessages messages;
  vm::Machine machine(&builtins, &messages);
  watchdog->begin(&machine);
  applet::loadAndRun(machine, std::span<const uint8_t>(data, size), u"\\fuzz.app");
  watchdog->end();
  return 0;
}
