// The machine's first layer: applet memory and the value stack, and the addresses
// that name them (memory cells below STACK_ADDRESS_BASE, stack slots above).
#pragma once

#include <cstdint>
#include <vector>

#include "vm/Memory.h"
#include "vm/Stack.h"
#include "vm/Value.h"

namespace vm {

class MemoryStack {
 public:
  // Deepest stack the host gives an applet; a deeper push ends the run.
  static constexpr size_t kMaxStack = size_t(1) << 23;
  virtual ~MemoryStack() = default;

  // The cell or stack slot an address names; null when it names nothing.
  Value* target(uint32_t address) { return target(address, stack_.size()); }
  // The same as if the stack held only its lowest `depth` slots.
  Value* target(uint32_t address, size_t depth) {
    if (address >= STACK_ADDRESS_BASE) {
      uint32_t slot = address - STACK_ADDRESS_BASE;
      return slot < depth ? &stack_[slot] : nullptr;
    }
    Cell* cell = memory_.find(address);
    return cell ? &cell->value : nullptr;
  }

  bool load(uint32_t address, Value& out) {
    Value* t = target(address);
    if (!t) return false;
    out = *t;
    return true;
  }
  virtual bool store(uint32_t address, const Value& value) {
    Value* t = target(address);
    if (!t) return false;
    *t = value;
    return true;
  }
  virtual bool push(const Value& value) {
    stack_.push(value);
    return true;
  }
  // False when the stack is empty (out is then unchanged).
  virtual bool pop(Value& out) {
    if (stack_.empty()) return false;
    out = std::move(stack_.back());
    stack_.pop();
    return true;
  }

  uint32_t allocate(uint32_t n) { return memory_.allocate(n); }
  bool free(uint32_t base) { return memory_.free(base); }

  size_t stackSize() const { return stack_.size(); }
  const Value& stackAt(size_t slot) const { return stack_[slot]; }
  const Memory& memory() const { return memory_; }

 protected:
  // A push past kMaxStack throws StackOverflow; the dispatch loop turns it into a
  // runtime error.
  void pushValue(const Value& value) { stack_.push(value); }
  void pushTagged(uint32_t type, int32_t word) { stack_.pushNew().setTagged(type, word); }

  Stack<Value> stack_{kMaxStack};
  Memory memory_;
};

}  // namespace vm
