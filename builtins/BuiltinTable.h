// The builtin table: 272 slots, each with its name, its argument count and, once a
// family provides it, its function.
#pragma once

#include <array>
#include <cstdint>

#include "builtins/Call.h"
#include "builtins/HostMessages.h"

namespace builtins {

struct BuiltinSlot {
  const char* name;  // "" for the empty slots 176 and 177
  uint32_t argCount;
  BuiltinFn fn;      // nullptr until a family provides it
};

class BuiltinTable {
 public:
  static constexpr unsigned kSlotCount = 272;

  // Names and argument counts of every slot, no functions.
  BuiltinTable();

  // Give a slot its function. Refuses (returns false) the empty slots and numbers
  // past the table.
  bool set(unsigned slot, BuiltinFn fn);
  // Give the slot named `name` its function; false when no slot has that name.
  bool set(const char* name, BuiltinFn fn);

  // The slot, or nullptr for numbers past the table.
  const BuiltinSlot* slot(unsigned n) const { return n < kSlotCount ? &slots_[n] : nullptr; }
  // Slot number of a name, -1 when none.
  int find(const char* name) const;

  // What the families need done on the host thread (see HostMessages.h).
  HostHandlers& hostHandlers() { return hostHandlers_; }
  const HostHandlers& hostHandlers() const { return hostHandlers_; }

 private:
  std::array<BuiltinSlot, kSlotCount> slots_;
  HostHandlers hostHandlers_;
};

}  // namespace builtins
