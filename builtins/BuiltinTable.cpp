#include "builtins/BuiltinTable.h"

#include <cstring>

#include "builtins/SlotList.h"

namespace builtins {

BuiltinTable::BuiltinTable() {
#define VELMARC_SLOT_INIT(n, name, args, ...) slots_[n] = BuiltinSlot{name, args, nullptr};
  VELMARC_BUILTIN_SLOTS(VELMARC_SLOT_INIT)
#undef VELMARC_SLOT_INIT
}

bool BuiltinTable::set(unsigned n, BuiltinFn fn) {
  if (n >= kSlotCount || slots_[n].name[0] == 0) return false;
  slots_[n].fn = fn;
  return true;
}

bool BuiltinTable::set(const char* name, BuiltinFn fn) {
  int n = find(name);
  return n >= 0 && set(unsigned(n), fn);
}

int BuiltinTable::find(const char* name) const {
  if (!name || !*name) return -1;
  for (unsigned i = 0; i < kSlotCount; ++i)
    if (std::strcmp(slots_[i].name, name) == 0) return int(i);
  return -1;
}

}  // namespace builtins
