#include "tools/asm/Names.h"

#include <strings.h>

#include <string>

#include "builtins/SlotList.h"
#include "vm/Opcodes.h"

namespace tools {
namespace {

struct SlotEntry {
  unsigned slot;
  const char* name;
  unsigned argCount;
};

constexpr SlotEntry kSlots[] = {
#define VELMARC_TOOLS_SLOT(slot, name, argCount, ...) {slot, name, argCount},
    VELMARC_BUILTIN_SLOTS(VELMARC_TOOLS_SLOT)
#undef VELMARC_TOOLS_SLOT
};

const SlotEntry* findSlot(unsigned slot) {
  for (const SlotEntry& e : kSlots)
    if (e.slot == slot && e.name[0] != '\0') return &e;
  return nullptr;
}

}  // namespace

std::optional<unsigned> opcodeByName(std::string_view name) {
  for (unsigned code = 0; code < vm::kOpcodeCount; ++code) {
    std::string_view n = vm::opcodeName(code);
    if (n.size() == name.size() && strncasecmp(n.data(), name.data(), n.size()) == 0) return code;
  }
  return std::nullopt;
}

std::optional<unsigned> slotByName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (const SlotEntry& e : kSlots)
    if (name == e.name) return e.slot;
  return std::nullopt;
}

std::string_view slotName(unsigned slot) {
  const SlotEntry* e = findSlot(slot);
  return e ? e->name : "";
}

std::optional<unsigned> slotArgCount(unsigned slot) {
  const SlotEntry* e = findSlot(slot);
  if (!e) return std::nullopt;
  return e->argCount;
}

}  // namespace tools
