#include "tools/run/ConsoleBuiltins.h"

#include "vm/MachineAccess.h"

namespace tools {
namespace {
// Slot numbers of the builtin table that this set provides.
enum : uint32_t { slotConwrite = 0, slotConwriteln = 1, slotAppexit = 66, slotOnexit = 261 };
}  // namespace

bool ConsoleBuiltins::call(uint32_t slot, vm::Value* args, uint32_t count, vm::Value& result,
                           vm::MachineAccess& machine) {
  // Arguments are read by their declared type, whatever their tag, as builtins do.
  const vm::Value none;
  const vm::Value& first = count > 0 ? args[0] : none;
  switch (slot) {
    case slotConwrite:
      sink_(first.text());
      return true;
    case slotConwriteln:
      sink_(first.text());
      sink_(u"\r\n");
      return true;
    case slotAppexit:
      machine.requestStop();
      return true;
    case slotOnexit:
      machine.setExitFunction(first.asInt());
      return true;
    default:
      return false;
  }
}

}  // namespace tools
