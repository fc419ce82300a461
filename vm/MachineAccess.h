// What builtins may do to the machine that calls them: reach applet memory and the
// stack by address, allocate and free blocks, ask the run to stop and set the exit
// function. The v3 Machine implements it; so can any other machine that runs the
// same builtins.
#pragma once

#include <cstdint>

#include "vm/Value.h"

namespace vm {

class MachineAccess {
 public:
  virtual ~MachineAccess() = default;
  // Copy the value at an applet address (memory cell or stack slot); false if the
  // address names nothing.
  virtual bool load(uint32_t address, Value& out) = 0;
  // Store a value at an applet address; the target takes its tag. False if the
  // address names nothing.
  virtual bool store(uint32_t address, const Value& value) = 0;
  // Reserve a block of n cells (each int 0); 0 when n is 0 or memory is exhausted.
  virtual uint32_t allocate(uint32_t n) = 0;
  // Release the block starting at base; false if no block starts there.
  virtual bool free(uint32_t base) = 0;
  // Set the stop flag: the run ends before its next instruction.
  virtual void requestStop() = 0;
  // Instruction index of the function to call when the run has ended; -1 for none.
  virtual void setExitFunction(int32_t index) = 0;
};

// A machine without applet memory, for builtins that never reach it (benchmarks and
// tests of such families): every address names nothing, nothing can be allocated.
class NoMachineMemory : public MachineAccess {
 public:
  bool load(uint32_t, Value&) override { return false; }
  bool store(uint32_t, const Value&) override { return false; }
  uint32_t allocate(uint32_t) override { return 0; }
  bool free(uint32_t) override { return false; }
  void requestStop() override {}
  void setExitFunction(int32_t) override {}
};

}  // namespace vm
