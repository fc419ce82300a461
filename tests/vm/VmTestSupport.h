// Shared pieces of the machine tests: a message recorder, a builtin table of
// lambdas, a one-line assembler for small programs and a printable form of values.
#pragma once

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vm/BuiltinDispatch.h"
#include "vm/Convert.h"
#include "vm/Instruction.h"
#include "vm/Machine.h"
#include "vm/RuntimeMessages.h"

namespace vmtest {

inline std::string narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? char(c) : '?';
  return out;
}

struct RecordedMessages : vm::RuntimeMessages {
  std::vector<std::string> shown;
  void show(std::u16string_view text) override { shown.push_back(narrow(text)); }
};

using BuiltinFn = std::function<void(vm::Value* args, uint32_t count, vm::Value& result, vm::MachineAccess&)>;

struct LambdaBuiltins : vm::BuiltinDispatch {
  std::map<uint32_t, BuiltinFn> slots;
  std::vector<uint32_t> calls;
  bool call(uint32_t slot, vm::Value* args, uint32_t count, vm::Value& result,
            vm::MachineAccess& machine) override {
    calls.push_back(slot);
    auto it = slots.find(slot);
    if (it == slots.end()) return false;
    it->second(args, count, result, machine);
    return true;
  }
};

// "CInt 5; CFloat 2.5; Add; Halt". Operands are decimal or 0x hex words; CFloat
// takes a float; "LibraryCall fn/argc[/lib]" packs the LibraryCall word.
inline std::vector<vm::Instruction> assemble(const std::string& source) {
  std::vector<vm::Instruction> out;
  std::stringstream lines(source);
  std::string line;
  while (std::getline(lines, line, ';')) {
    std::stringstream words(line);
    std::string name, operand;
    words >> name >> operand;
    if (name.empty()) continue;
    unsigned code = 0;
    while (code < 256 && name != vm::opcodeName(code)) ++code;
    if (code >= vm::kOpcodeCount) code = uint8_t(std::stoul(name));  // a raw byte: "62"
    if (code == unsigned(vm::Op::CFloat)) {
      out.push_back(vm::Instruction::makeFloat(std::stod(operand)));
      continue;
    }
    uint32_t word = 0;
    if (code == unsigned(vm::Op::LibraryCall)) {
      unsigned fn = 0, argc = 0, lib = 0;
      char slash;
      std::stringstream parts(operand);
      parts >> fn >> slash >> argc;
      if (parts >> slash) parts >> lib;
      word = fn | argc << 16 | lib << 24;
    } else if (!operand.empty()) {
      word = uint32_t(std::stoll(operand, nullptr, 0));
    }
    out.push_back(vm::Instruction::make(uint8_t(code), word));
  }
  return out;
}

// "int 7", "char 65", "float 7.5", "string ab", "addr 3", "frame 0", "none".
inline std::string show(const vm::Value& v) {
  switch (v.type()) {
    case vm::vtInt: return "int " + std::to_string(v.asInt());
    case vm::vtChar: return "char " + std::to_string(v.asChar());
    case vm::vtFloat: return "float " + narrow(vm::floatToText(v.asFloat()));
    case vm::vtString: return "string " + narrow(v.text());
    case vm::vtAddr: return "addr " + std::to_string(v.asInt());
    case vm::vtStackIndex: return "frame " + std::to_string(v.asInt());
    case vm::vtNone: return "none";
    default: return "tag " + std::to_string(v.type());
  }
}

// The stack bottom to top, space separated values joined by ", ".
inline std::string showStack(const vm::Machine& m) {
  std::string out;
  for (size_t i = 0; i < m.stackSize(); ++i) out += (i ? ", " : "") + show(m.stackAt(i));
  return out;
}

// A machine with recorded messages and lambda builtins.
struct Rig {
  RecordedMessages messages;
  LambdaBuiltins builtins;
  vm::Machine machine{&builtins, &messages};
  std::vector<std::u16string> strings;  // the string pool of every run

  // Slot 0 takes its arguments and leaves the result as it was (a new machine's
  // result is a vtNone).
  Rig() { builtins.slots[0] = [](vm::Value*, uint32_t, vm::Value&, vm::MachineAccess&) {}; }

  bool run(const std::string& source) {
    machine.load(vm::Program{{}, assemble(source), strings, {}});
    return machine.run();
  }
  std::string stack() const { return showStack(machine); }
};

}  // namespace vmtest
