// libFuzzer target: arbitrary bytes loaded and run as an applet. Builtins do
// nothing (except the exit-function and stop slots, so those paths run too),
// messages are discarded, and a watchdog stops runs that take too long.
#include <cstddef>
#include <cstdint>
#include <span>

#include "applet/Loader.h"
#include "builtins/Slots.h"
#include "fuzz/Watchdog.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* watchdog = new fuzz::Watchdog<vm::Machine>;  // lives for the process
  QuietBuiltins builtins;
  QuietMessages messages;
  vm::Machine machine(&builtins, &messages);
  watchdog->begin(&machine);
  applet::loadAndRun(machine, std::span<const uint8_t>(data, size), u"\\fuzz.app");
  watchdog->end();
  return 0;
}
