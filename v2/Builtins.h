// How the older machine reaches its builtin table: the argument count of a slot
// and the call itself. The table adapter (v2/TableBuiltins.h) implements it over
// the newer runtime's builtin families.
#pragma once

#include <cstdint>

#include "v2/Value.h"

namespace v2 {

class VelmarCPU;

class Builtins {
 public:
  static constexpr unsigned kArgumentSlots = 10;

  virtual ~Builtins() = default;
  // Arguments the slot takes; -1 for a slot past the table or an empty slot.
  virtual int argCount(unsigned slot) const = 0;
  // Runs the slot with the arguments (the first pushed in entry 0) and the result
  // value. False ends the run; whoever refused has shown why.
  virtual bool call(unsigned slot, Value* args, unsigned count, Value& result, VelmarCPU& cpu) = 0;
};

}  // namespace v2
