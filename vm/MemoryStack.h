// The machine's first layer: applet memory and the value stack, and the addresses
// that name them (memory cells below STACK_ADDRESS_BASE, stack slots above).
#pragma once

#include <cstdint>
#include <vector>

#include "vm/Memory.h"
#include "vm/Value.h"

namespace vm {

class MemoryStack {
 public:
  // Deepest stack the host gives an applet; a deeper push ends the run.
  static constexpr size_t kMaxStack = size_t(1) << 23;
  // Thrown by a push past kMaxStack; the dispatch loop turns it into a runtime error.
  struct StackOverflow {};

  virtual ~MemoryStack() = default;

  // The cell or stack slot an address names; null when it names nothing.
  Value* target(uint32_t address) {
    if (address >= STACK_ADDRESS_BASE) {
      uint32_t slot = address - STACK_ADDRESS_BASE;
      return slot < stack_.size() ? &stack_[slot] : nullptr;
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
    pushValue(value);
    return true;
  }
  // False when the stack is empty (out is then unchanged).
  virtual bool pop(Value& out) {
    if (stack_.empty()) return false;
    out = std::move(stack_.back());
    stack_.pop_back();
    return true;
  }

  uint32_t allocate(uint32_t n) { return memory_.allocate(n); }
  bool free(uint32_t base) { return memory_.free(base); }

  size_t stackSize() const { return stack_.size(); }
  const Value& stackAt(size_t slot) const { return stack_[slot]; }
  const Memory& memory() const { return memory_; }

 protected:
  void pushValue(const Value& value) {
    if (stack_.size() == stack_.capacity()) [[unlikely]] {
      Value copy(value);  // value may live in the stack that is about to move
      grow();
      stack_.push_back(std::move(copy));
      return;
    }
    stack_.push_back(value);
  }
  void pushTagged(uint32_t type, int32_t word) {
    if (stack_.size() == stack_.capacity()) [[unlikely]] grow();
    stack_.emplace_back().setTagged(type, word);
  }
  void pushFloatBits(uint64_t bits) {
    if (stack_.size() == stack_.capacity()) [[unlikely]] grow();
    Value& v = stack_.emplace_back();
    v.setType(vtFloat);
    v.setPayloadBits(bits);
  }
  // Doubles the capacity; throws StackOverflow at kMaxStack.
  void grow();

  std::vector<Value> stack_;
  Memory memory_;
};

}  // namespace vm
