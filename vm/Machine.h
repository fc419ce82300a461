// The concrete machine: runs decoded instructions with the handler table, holds the
// string pool, the library list, the link stack, the exit-function setting, the
// argument array and the result value that LibraryCall shares with builtins and
// native libraries. One per process; everything but the two flags belongs to the
// applet thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "vm/BuiltinDispatch.h"
#include "vm/Instruction.h"
#include "vm/MachineAccess.h"
#include "vm/NativeLibrary.h"
#include "vm/Program.h"
#include "vm/Registers.h"
#include "vm/RuntimeMessages.h"

namespace vm {

class Machine final : public Registers, public MachineAccess {
 public:
  static constexpr unsigned kArgumentSlots = 256;

  // Either pointer may be null: no builtins (every builtin call is a runtime
  // error) or no messages shown.
  Machine(BuiltinDispatch* builtins, RuntimeMessages* messages);

  // Takes a program: its header copy and library records stay with the machine,
  // its instructions and string pool until the end of the next run. Globals are
  // not part of it: the loader allocates and stores them through the memory.
  void load(Program program);
  // Runs the loaded program from instruction 0, then the exit function if one
  // was set, and lets go of the instructions and the string pool. True when the
  // main run stopped normally, false after a runtime error.
  bool run();

  // MachineAccess
  bool load(uint32_t address, Value& out) override { return MemoryStack::load(address, out); }
  bool store(uint32_t address, const Value& value) override { return MemoryStack::store(address, value); }
  // Exhausted memory (the host's or the memory budget's) also marks the builtin
  // call that asked for it as failed: the run ends with "Out of Memory !!!" and a
  // runtime error when the builtin returns.
  uint32_t allocate(uint32_t n) override;
  bool free(uint32_t base) override { return MemoryStack::free(base); }
  void requestStop() override { Registers::requestStop(); }
  void setExitFunction(int32_t index) override { exitFunction_ = index; }

  bool stringAt(uint32_t index, std::u16string_view& text) override;

  // Superinstructions are on by default; turning them off runs every instruction
  // alone (tests compare the two).
  void useSuperinstructions(bool on) { superinstructions_ = on; }

  int32_t exitFunction() const { return exitFunction_; }
  // Set by the host when the main window closes during the run.
  std::atomic<bool>& closeAfterRun() { return closeAfterRun_; }
  const std::vector<NativeLibrary>& libraries() const { return libraries_; }
  const std::array<uint8_t, 96>& header() const { return header_; }
  const std::vector<std::u16string>& stringPool() const { return stringPool_; }
  size_t linkDepth() const { return linkStack_.size(); }
  uint32_t linkTop() const { return linkStack_.back(); }

 private:
  // An instruction as the loop runs it: the handler to use (its opcode or one of
  // vm/Handlers.h), the opcode itself for messages, and the operand.
  struct Step {
    uint8_t handler;
    uint8_t op;
    int32_t word;
    uint64_t bits;
  };

  void decode(const std::vector<Instruction>& code);
  uint8_t fuse(uint32_t index) const;  // handler of steps_[index], maybe a superinstruction
  bool loop();
  bool dispatch();
  bool runExitFunction();  // false when a runtime error ended it
  bool runtimeError(uint32_t index, const char* name);
  void show(std::u16string_view text) {
    if (messages_) messages_->show(text);
  }

  BuiltinDispatch* builtins_;
  RuntimeMessages* messages_;
  std::vector<Instruction> code_;  // the loaded program's, until its run
  std::vector<Step> steps_;  // the run's program plus one end marker
  uint32_t count_ = 0;
  std::vector<std::u16string> stringPool_;
  std::vector<NativeLibrary> libraries_;
  Stack<uint32_t> linkStack_{kMaxStack};  // starts with one entry, 0
  int32_t exitFunction_ = -1;
  std::atomic<bool> closeAfterRun_{false};
  std::array<uint8_t, 96> header_{};
  std::array<Value, kArgumentSlots> args_;
  Value result_;
  std::vector<Value> scratch_;  // SaveN and StackInit, reused
  bool allocationFailed_ = false;
  bool superinstructions_ = true;
};

}  // namespace vm
