/*
 * Maps a slot number to the sink or back to the calling machine, reading at most the first
 * argument and leaving the shared result value untouched.
 */
#include "tools/run/ConsoleBuiltins.h"

#include "builtins/Slots.h"
#include "vm/MachineAccess.h"

namespace tools {

bool ConsoleBuiltins::call(uint32_t slot, vm::Value* args, uint32_t count, vm::Value& result,
                           vm::MachineAccess& machine) {
  // Arguments are read by their declared type, whatever their tag, as builtins do.
  const vm::Value none;
  // With a count of 0 an empty value stands in, so args is not read at all.
  const vm::Value& first = count > 0 ? args[0] : none;
  using builtins::Slot;
  switch (Slot(slot)) {
    case Slot::conwrite:
      sink_(first.text());
      return true;
    case Slot::conwriteln:
      sink_(first.text());
      // The line end is a second sink call, so one conwriteln reaches the sink as two chunks.
      sink_(u"\r\n");
      return true;
    case Slot::appexit:
      machine.requestStop();
      return true;
    case Slot::onexit:
      machine.setExitFunction(first.asInt());
      return true;
    default:
      return false;
  }
}

}  // namespace tools
