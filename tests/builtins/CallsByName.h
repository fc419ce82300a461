// Calls builtins by name the way the machine's dispatch does, for test rigs that
// hold a `table`, a `machine`, a `runtime` and the one `result` every call shares.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtins/BuiltinTable.h"
#include "builtins/Call.h"
#include "vm/Value.h"

namespace testing_builtins {

// Rig derives from CallsByName<Rig>. With checkArgCount, a call whose argument
// count differs from the table's is reported too.
template <class Rig, bool checkArgCount = false>
class CallsByName {
 public:
  // Calls the builtin with the given arguments; returns the shared result value.
  const vm::Value& call(const char* name, std::vector<vm::Value> args = {}) {
    Rig& rig = static_cast<Rig&>(*this);
    const int slot = rig.table.find(name);
    EXPECT_GE(slot, 0) << name;
    const builtins::BuiltinSlot* s = rig.table.slot(unsigned(slot));
    EXPECT_TRUE(s && s->fn) << name << " has no function";
    if constexpr (checkArgCount) {
      EXPECT_EQ(s ? s->argCount : 0, args.size()) << name;
    }
    if (s && s->fn) {
      builtins::Call c(args.data(), uint32_t(args.size()), rig.result, rig.machine, rig.runtime);
      s->fn(c);
    }
    return rig.result;
  }
  int32_t callInt(const char* name, std::vector<vm::Value> args = {}) {
    const vm::Value& r = call(name, std::move(args));
    EXPECT_EQ(r.type(), vm::vtInt) << name;
    return r.asInt();
  }
  std::u16string callString(const char* name, std::vector<vm::Value> args = {}) {
    const vm::Value& r = call(name, std::move(args));
    EXPECT_EQ(r.type(), vm::vtString) << name;
    return std::u16string(r.text());
  }
};

}  // namespace testing_builtins
