/*
 * Finds opcodes and builtin slots by scanning their tables from the start, so the first match
 * wins. Lookups by slot number go through findSlot, which treats an unnamed slot like a number
 * past the table.
 */
#include "tools/asm/Names.h"

#include <strings.h>

#include <string>

#include "builtins/Slots.h"
#include "vm/Opcodes.h"

namespace tools {
namespace {

// The slot's entry, or null for an empty slot or a number past the table.
const builtins::SlotInfo* findSlot(unsigned slot) {
  if (slot >= builtins::kV3Slots.size() || builtins::kV3Slots[slot].name[0] == '\0') return nullptr;
  return &builtins::kV3Slots[slot];
}

}  // namespace

std::optional<unsigned> opcodeByName(std::string_view name) {
  for (unsigned code = 0; code < vm::kOpcodeCount; ++code) {
    std::string_view n = vm::opcodeName(code);
    // Sizes are compared first because strncasecmp looks at no more than the given length, and a
    // string_view need not end in a zero.
    if (n.size() == name.size() && strncasecmp(n.data(), name.data(), n.size()) == 0) return code;
  }
  return std::nullopt;
}

std::optional<unsigned> slotByName(std::string_view name) {
  // Unnamed slots hold an empty name, which an empty search would match.
  if (name.empty()) return std::nullopt;
  for (unsigned slot = 0; slot < builtins::kV3Slots.size(); ++slot)
    if (name == builtins::kV3Slots[slot].name) return slot;
  return std::nullopt;
}

std::string_view slotName(unsigned slot) {
  const builtins::SlotInfo* e = findSlot(slot);
  return e ? e->name : "";
}

std::optional<unsigned> slotArgCount(unsigned slot) {
  const builtins::SlotInfo* e = findSlot(slot);
  if (!e) return std::nullopt;
  return e->argCount;
}

}  // namespace tools
