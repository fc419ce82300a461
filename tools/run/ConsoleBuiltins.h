// A small builtin set for running applets without the host (vcrun, benchmarks, tests):
// conwrite and conwriteln hand their text to a sink, appexit stops the run and
// onexit sets the exit function. Every other slot is refused, which the machine
// reports as a runtime error.
#pragma once

#include <functional>
#include <string_view>

#include "vm/BuiltinDispatch.h"

namespace tools {

class ConsoleBuiltins : public vm::BuiltinDispatch {
 public:
  using Sink = std::function<void(std::u16string_view)>;
  explicit ConsoleBuiltins(Sink sink) : sink_(std::move(sink)) {}

  bool call(uint32_t slot, vm::Value* args, uint32_t count, vm::Value& result,
            vm::MachineAccess& machine) override;

 private:
  Sink sink_;
};

}  // namespace tools
