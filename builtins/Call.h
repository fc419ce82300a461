// One builtin call as a builtin sees it: the arguments, the shared result value,
// the machine (memory, stop, exit function) and the runtime services. A builtin is
// written once against this interface and runs on any machine that fills it in:
// a machine with values of another layout (the v2 machine) adapts them, handing
// the arguments in as vm::Values, taking the result back, and converting in its
// MachineAccess load and store.
#pragma once

#include <cstdint>
#include <string_view>

#include "vm/MachineAccess.h"
#include "vm/Value.h"

namespace builtins {

struct Runtime;

class Call {
 public:
  // `capacity` is the number of entries in the argument array. The machine's array
  // is reused by every call and keeps what earlier calls left in it, and a builtin
  // reads the entries its signature names whatever the count: every entry below the
  // capacity is real.
  Call(vm::Value* args, uint32_t count, uint32_t capacity, vm::Value& result, vm::MachineAccess& machine,
       Runtime& runtime)
      : args_(args), count_(count), capacity_(capacity), result_(result), machine_(machine), runtime_(runtime) {}
  // An array that holds exactly the arguments.
  Call(vm::Value* args, uint32_t count, vm::Value& result, vm::MachineAccess& machine, Runtime& runtime)
      : Call(args, count, count, result, machine, runtime) {}

  uint32_t count() const { return count_; }

  // Argument readers take the payload of the declared type without looking at the
  // tag, as compiled applets expect. Entries past the array read as vtNone.
  const vm::Value& arg(unsigned n) const { return n < capacity_ ? args_[n] : none_; }
  int32_t argInt(unsigned n) const { return arg(n).asInt(); }
  uint16_t argChar(unsigned n) const { return arg(n).asChar(); }
  double argFloat(unsigned n) const { return arg(n).asFloat(); }
  std::u16string_view argString(unsigned n) const { return arg(n).text(); }
  uint32_t argType(unsigned n) const { return arg(n).type(); }

  // Result setters set payload and tag together. A builtin that sets none leaves
  // the previous call's result in place.
  void resultInt(int32_t v) { result_.setInt(v); }
  void resultChar(uint16_t v) { result_.setChar(v); }
  void resultFloat(double v) { result_.setFloat(v); }
  void resultString(std::u16string_view s) { result_.setString(s); }
  vm::Value& result() { return result_; }

  vm::MachineAccess& machine() { return machine_; }
  bool load(uint32_t address, vm::Value& out) { return machine_.load(address, out); }
  bool store(uint32_t address, const vm::Value& v) { return machine_.store(address, v); }

  Runtime& runtime() { return runtime_; }

 private:
  vm::Value* args_;
  uint32_t count_;
  uint32_t capacity_;
  vm::Value& result_;
  vm::MachineAccess& machine_;
  Runtime& runtime_;
  static inline const vm::Value none_{};
};

using BuiltinFn = void (*)(Call&);

}  // namespace builtins
