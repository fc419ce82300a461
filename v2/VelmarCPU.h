// The older machine: runs the code of an Image as a byte stream, with its stack,
// frame pointer, return register, run registers and memory, and reports every
// error in a box and ends the run. The builtins reach its memory through
// vm::MachineAccess, with values converted at that boundary.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "v2/Builtins.h"
#include "v2/Image.h"
#include "v2/Memory.h"
#include "v2/Operators.h"
#include "v2/Stack.h"
#include "vm/MachineAccess.h"
#include "vm/RuntimeMessages.h"

namespace v2 {

class VelmarCPU final : public vm::MachineAccess {
 public:
  // Either pointer may be null: no builtins (every call is an error) or no boxes.
  // Throws std::bad_alloc when the globals do not fit in the memory budget.
  VelmarCPU(const Image& image, Builtins* builtins, vm::RuntimeMessages* messages);
  ~VelmarCPU() override;

  // Runs from position 0. True when the run ended normally (Halt, the return to
  // position 0, a stop request), false when an error ended it.
  bool run();

  // Any thread: the run ends before its next instruction.
  void requestStop() override { stop_.store(true, std::memory_order_relaxed); }
  bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }

  // vm::MachineAccess, for builtins. A reference out of range or a bad free is an
  // error of the run: it is shown and the run ends when the builtin returns.
  bool load(uint32_t address, vm::Value& out) override;
  bool store(uint32_t address, const vm::Value& value) override;
  uint32_t allocate(uint32_t n) override { return memory_.allocate(n); }
  bool free(uint32_t address) override;
  void setExitFunction(int32_t) override {}  // the older applets have none

  // Ends the run when the current builtin returns, with `text` in its box alone.
  void failAfterBuiltin(std::u16string text) { pendingError_ = std::move(text); }

  // What tests look at.
  Memory& memory() { return memory_; }
  Stack& stack() { return stack_; }
  const Value& returnRegister() const { return return_; }
  uint32_t framePointer() const { return uint32_t(fp_); }
  uint32_t position() const { return uint32_t(pc_); }
  Layout layout() const { return layout_; }
  const AddressConstants& constants() const { return memory_.constants(); }

 private:
  Value* resolve(uint32_t address) {
    const uint32_t base = memory_.constants().stackBase;
    if (address < base) {
      if (Value* v = memory_.cell(address)) [[likely]]
        return v;
    } else if (address - base < stack_.size()) [[likely]] {
      return &stack_[address - base];
    }
    return unresolved(address);
  }
  Value* unresolved(uint32_t address);  // shows why, gives null
  bool error(const char16_t* text, const Value* operand = nullptr);
  bool memoryError(std::u16string text);
  bool fault() { return false; }  // an index fault: the run ends without a box
  bool pushPoolString(uint32_t index);
  bool callBuiltin(unsigned slot);
  // One byte position of the code, decoded.
  struct Slot {
    const void* label;  // the handler, where the loop dispatches by label address
    uint32_t operand;   // native; a fused conditional jump's target
    uint8_t op;         // the opcode, or one of the loop's fused codes
    uint8_t length;     // the bytes to the next instruction
    uint8_t aux;        // a fused conditional jump: jumps when the comparison holds
  };
  static constexpr size_t kSlotPadding = 8;  // past the code: the longest step off its end
  std::vector<Slot> decode(const void* const* labels);
  std::vector<uint64_t> moduli_;  // by position: a constant divisor's reciprocal
  bool loop();
  bool binaryOp(BinaryOp op);
  bool compareOp(Comparison c);
  bool stepOp(bool increment, bool leaveNew);

  Layout layout_;
  std::vector<uint8_t> code_;  // the code, then zeros for operands cut off at its end
  const uint8_t* bytes_ = nullptr;  // code_'s
  uint32_t codeSize_;          // the header's: where valid code ends
  uint32_t codeEnd_;           // the end of the code bytes there are
  std::vector<uint32_t> floats_;
  std::u16string pool_;
  std::vector<vm::TextRecord*> poolTexts_;  // made on first use, by pool index
  Builtins* builtins_;
  vm::RuntimeMessages* messages_;
  Memory memory_;
  Stack stack_{kStackLimit};
  // Not 32-bit words, so that the loop's stores into values need not reload them.
  size_t pc_ = 0;
  size_t fp_ = 0;
  Value return_;
  std::array<Value, 8> registers_;
  std::array<Value, Builtins::kArgumentSlots> args_;
  std::u16string pendingError_;
  std::atomic<bool> stop_{false};
};

}  // namespace v2
