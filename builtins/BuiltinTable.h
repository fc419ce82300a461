// A builtin table: the slots of one slot list, each with its name, its argument
// count and, once a family provides it, its function. The v3 runtime's table is
// built from the v3 slot list; another runtime builds one from its own list (the
// v2 runtime's is the first 237 slots) and the same families fill in what it has.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "builtins/Call.h"
#include "builtins/HostMessages.h"
#include "builtins/Slots.h"

namespace builtins {

struct BuiltinSlot {
  const char* name;  // "" for an empty slot
  uint32_t argCount;
  BuiltinFn fn;      // nullptr until a family provides it
};

class BuiltinTable {
 public:
  // Names and argument counts of every slot of the list (entry n is slot n), no
  // functions.
  explicit BuiltinTable(std::span<const SlotInfo> slots = kV3Slots);

  // Give a builtin its function. False when this table has no such builtin: its
  // list is shorter or holds another builtin in that slot.
  bool set(Slot slot, BuiltinFn fn);

  // The slot, or nullptr for numbers past the table.
  const BuiltinSlot* slot(unsigned n) const { return n < slots_.size() ? &slots_[n] : nullptr; }
  unsigned size() const { return unsigned(slots_.size()); }
  // Slot number of a name, -1 when none.
  int find(std::string_view name) const;

  // What the families need done on the host thread (see HostMessages.h).
  HostHandlers& hostHandlers() { return hostHandlers_; }
  const HostHandlers& hostHandlers() const { return hostHandlers_; }

 private:
  std::vector<BuiltinSlot> slots_;
  HostHandlers hostHandlers_;
};

}  // namespace builtins
