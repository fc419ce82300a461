// libFuzzer target: arbitrary bytes loaded and run as an older applet. Builtins
// take the argument counts of the older table and do nothing but stop on appexit
// and set some results; messages are discarded; a watchdog stops long runs.
#include <cstddef>
#include <cstdint>
#include <span>

#include "builtins/Slots.h"
#include "fuzz/Watchdog.h"
#include "v2/Loader.h"
#include "v2/VelmarCPU.h"

namespace {

class QuietBuiltins : public v2::Builtins {
 public:
  int argCount(unsigned slot) const override {
    if (slot >= 237 || !builtins::kV3Slots[slot].name[0]) return -1;
    return int(builtins::kV3Slots[slot].argCount);
  }
  bool call(unsigned slot, v2::Value* args, unsigned count, v2::Value& result, v2::VelmarCPU& cpu) override {
    if (builtins::Slot(slot) == builtins::Slot::appexit) cpu.requestStop();
    if (slot % 5 == 1) result = v2::Value::ofString(u"r");
    if (slot % 5 == 2 && count) cpu.free(args[0].word());
    if (slot % 5 == 3 && count) result.setInt(int32_t(cpu.allocate(args[0].word() & 0xFF)));
    return slot % 11 != 0;
  }
};

class QuietMessages : public vm::RuntimeMessages {
 public:
  void show(std::u16string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* watchdog = new fuzz::Watchdog<v2::VelmarCPU>;  // lives for the process
  v2::LoadResult loaded = v2::load(std::span<const uint8_t>(data, size));
  if (!loaded.image) return 0;
  try {
    QuietBuiltins builtins;
    QuietMessages messages;
    v2::VelmarCPU cpu(*loaded.image, &builtins, &messages);
    watchdog->begin(&cpu);
    cpu.run();
    watchdog->end();
  } catch (const std::bad_alloc&) {
    watchdog->end();  // globals beyond the memory budget
  }
  return 0;
}
