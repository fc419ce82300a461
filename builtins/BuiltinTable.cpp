/*
 * Builds a table of builtins from a slot list and ties functions to its entries. The constructor
 * copies the names and counts with null functions, set() then fills in a function where both
 * number and name agree, and find() turns a name into the number that slot() takes. Position in
 * the vector is the slot number throughout, so entries are never reordered or removed.
 */
#include "builtins/BuiltinTable.h"

namespace builtins {

BuiltinTable::BuiltinTable(std::span<const SlotInfo> slots) {
  slots_.reserve(slots.size());
  // Only the pointer to the name is kept, so the text behind the slot list must outlive the table.
  for (const SlotInfo& s : slots) slots_.push_back(BuiltinSlot{s.name, s.argCount, nullptr});
}

// The number is checked before the name, because the name comparison indexes the vector. For a
// table of 237 slots, comcreate at 239 fails the first test; a shorter number whose entry has
// another name fails the second. Neither case changes the table, and setting the same slot again
// replaces its function.
bool BuiltinTable::set(Slot slot, BuiltinFn fn) {
  const unsigned n = slotNumber(slot);
  if (n >= slots_.size() || std::string_view(slots_[n].name) != slotName(slot)) return false;
  slots_[n].fn = fn;
  return true;
}

// A linear search by exact, case-sensitive text; if a name occurs twice, the lowest slot number
// wins.
int BuiltinTable::find(std::string_view name) const {
  // Empty slots carry an empty name, so without this test an empty argument would match the first
  // of them, slot 176 in the v3 list, instead of giving -1.
  if (name.empty()) return -1;
  for (unsigned i = 0; i < slots_.size(); ++i)
    if (name == slots_[i].name) return int(i);
  return -1;
}

}  // namespace builtins
