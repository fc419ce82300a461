// The builtin slots made from the one slot list (builtins/SlotList.h): the enum
// that names them, by which families register their functions (a name that is not
// in the list does not compile), and the v3 runtime's slot table of names and
// argument counts, indexed by slot number.
#pragma once

#include <array>
#include <cstdint>

#include "builtins/SlotList.h"

namespace builtins {

enum class Slot : uint16_t {
#define VELMARC_SLOT_ENUM(slot, name, argCount, ...) name = slot,
#define VELMARC_SLOT_NONE(slot, argCount, ...)
  VELMARC_BUILTIN_SLOTS(VELMARC_SLOT_ENUM, VELMARC_SLOT_NONE)
#undef VELMARC_SLOT_ENUM
#undef VELMARC_SLOT_NONE
};

// One slot of a slot list: the builtin's name ("" for an empty slot) and the
// number of arguments the compiler pushes for it.
struct SlotInfo {
  const char* name;
  uint32_t argCount;
};

#define VELMARC_SLOT_ONE(slot, ...) +1
inline constexpr unsigned kV3SlotCount = 0 VELMARC_BUILTIN_SLOTS(VELMARC_SLOT_ONE, VELMARC_SLOT_ONE);
#undef VELMARC_SLOT_ONE

// The v3 table's slots; entry n is slot n.
inline constexpr std::array<SlotInfo, kV3SlotCount> kV3Slots = [] {
  std::array<SlotInfo, kV3SlotCount> slots{};
  unsigned next = 0;
#define VELMARC_SLOT_NAMED(slot, name, argCount, ...) \
  if (slot != next++) throw "the slot list must be in slot order, without gaps"; \
  slots[slot] = SlotInfo{#name, argCount};
#define VELMARC_SLOT_EMPTY(slot, argCount, ...) \
  if (slot != next++) throw "the slot list must be in slot order, without gaps"; \
  slots[slot] = SlotInfo{"", argCount};
  VELMARC_BUILTIN_SLOTS(VELMARC_SLOT_NAMED, VELMARC_SLOT_EMPTY)
#undef VELMARC_SLOT_NAMED
#undef VELMARC_SLOT_EMPTY
  return slots;
}();

constexpr unsigned slotNumber(Slot slot) { return unsigned(slot); }
// The builtin's name as the list spells it.
constexpr const char* slotName(Slot slot) { return kV3Slots[slotNumber(slot)].name; }

}  // namespace builtins
