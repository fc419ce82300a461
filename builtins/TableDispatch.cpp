/*
 * Looks up a slot's function, wraps the machine's arguments and result in a Call and runs it, or
 * reports the slot and returns false.
 */
#include "builtins/TableDispatch.h"

namespace builtins {

std::u16string TableDispatch::missingText(const BuiltinTable& table, uint32_t slot) {
  const BuiltinSlot* s = table.slot(slot);
  std::string text;
  if (s && s->name[0])
    text = "The builtin " + std::string(s->name) + " (slot " + std::to_string(slot) +
           ") is not available in this runtime yet";
  else
    text = "There is no builtin in slot " + std::to_string(slot);
  // Each char is widened by itself, which is right only while the builtin names are plain ASCII.
  return std::u16string(text.begin(), text.end());
}

bool TableDispatch::call(uint32_t slot, vm::Value* args, uint32_t count, vm::Value& result,
                         vm::MachineAccess& machine) {
  const BuiltinSlot* s = table_.slot(slot);
  if (!s || !s->fn) {
    // The report callback may be empty; the call is refused either way.
    if (report_) report_(missingText(table_, slot));
    return false;
  }
  Call c(args, count, argumentCapacity_, result, machine, runtime_);
  s->fn(c);
  return true;
}

}  // namespace builtins
