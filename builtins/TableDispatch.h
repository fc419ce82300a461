// The machine's way into the builtin table: LibraryCall with library 0 lands here,
// which builds a Call and runs the slot's function. A slot without a function is
// reported by name in a box and refused, so the machine ends the run with its
// runtime error.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "builtins/BuiltinTable.h"
#include "builtins/Runtime.h"
#include "vm/BuiltinDispatch.h"
#include "vm/Machine.h"

namespace builtins {

class TableDispatch : public vm::BuiltinDispatch {
 public:
  // `report` shows a message to the user (the runtime message box).
  using Report = std::function<void(std::u16string_view)>;

  // `argumentCapacity`: entries in the argument array that the machine passes.
  TableDispatch(const BuiltinTable& table, Runtime& runtime, Report report,
                uint32_t argumentCapacity = vm::Machine::kArgumentSlots)
      : table_(table), runtime_(runtime), report_(std::move(report)), argumentCapacity_(argumentCapacity) {}

  bool call(uint32_t slot, vm::Value* args, uint32_t count, vm::Value& result,
            vm::MachineAccess& machine) override;

  // The text shown for a slot that has no function.
  static std::u16string missingText(const BuiltinTable& table, uint32_t slot);

 private:
  const BuiltinTable& table_;
  Runtime& runtime_;
  Report report_;
  uint32_t argumentCapacity_;
};

}  // namespace builtins
