// How the machine reaches the builtin table without knowing it: LibraryCall with
// library number 0 hands the slot, the argument array and the result value here.
#pragma once

#include <cstdint>

#include "vm/Value.h"

namespace vm {

class MachineAccess;

class BuiltinDispatch {
 public:
  virtual ~BuiltinDispatch() = default;
  // Run builtin `slot`. False when the slot has no function (an empty slot, a slot
  // number past the table, a builtin not available): the machine then ends the run
  // with a runtime error. The dispatcher may show its own message first.
  virtual bool call(uint32_t slot, Value* args, uint32_t count, Value& result,
                    MachineAccess& machine) = 0;
};

}  // namespace vm
