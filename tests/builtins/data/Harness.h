// Runs data builtins by name against a small fake machine: blocks of cells laid
// out first fit from address 1, as the machine's memory is, without a stack.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "builtins/BuiltinTable.h"
#include "builtins/Runtime.h"
#include "builtins/data/math/MathBuiltins.h"
#include "builtins/data/memory/MemoryBuiltins.h"
#include "builtins/data/strings/StringBuiltins.h"
#include "builtins/data/time/TimeBuiltins.h"
#include "tests/builtins/CallsByName.h"
#include "tests/vm/VmTestSupport.h"
#include "vm/MachineAccess.h"

namespace testing_data {

// Memory is a map from base address to cells, ordered by base, which both the lookup and the
// first-fit search rely on. Blocks do not overlap, and address 0 belongs to none.
class FakeMachine : public vm::MachineAccess {
 public:
  bool load(uint32_t address, vm::Value& out) override {
    vm::Value* cell = find(address);
    if (!cell) return false;
    out = *cell;
    return true;
  }
  bool store(uint32_t address, const vm::Value& value) override {
    vm::Value* cell = find(address);
    if (!cell) {
      ++failedStores;
      return false;
    }
    *cell = value;
    return true;
  }
  uint32_t allocate(uint32_t n) override {
    if (n == 0) return 0;
    // Walks the blocks in order and takes the first gap that is large enough. With only a block at
    // 4 left, a request for 2 sees 4 - 1 = 3 free cells and gets 1; a request for 4 goes behind
    // that block.
    uint32_t candidate = 1;
    for (const auto& [base, cells] : blocks_) {
      if (base - candidate >= n) break;
      candidate = base + uint32_t(cells.size());
    }
    blocks_[candidate] = std::vector<vm::Value>(n, vm::Value::ofInt(0));
    return candidate;
  }
  // Only the base of a block frees it; an address inside one does nothing and gives false.
  bool free(uint32_t base) override { return blocks_.erase(base) == 1; }
  void requestStop() override { stopped = true; }
  void setExitFunction(int32_t index) override { exitFunction = index; }

  vm::Value* find(uint32_t address) {
    // upper_bound gives the first block beyond the address, so the one before it is the only
    // candidate. For a block of 3 at 1, address 3 has offset 2 and is found, address 4 has offset
    // 3 and is not.
    auto it = blocks_.upper_bound(address);
    if (address == 0 || it == blocks_.begin()) return nullptr;
    --it;
    const uint32_t offset = address - it->first;
    return offset < it->second.size() ? &it->second[offset] : nullptr;
  }
  vm::Value& at(uint32_t address) {
    vm::Value* cell = find(address);
    EXPECT_NE(cell, nullptr) << address;
    // Returned after a reported failure, so the test can go on without a null reference.
    static vm::Value none;
    return cell ? *cell : none;
  }

  int failedStores = 0;
  bool stopped = false;
  int32_t exitFunction = -1;

 private:
  std::map<uint32_t, std::vector<vm::Value>> blocks_;
};

inline vm::Value I(int32_t v) { return vm::Value::ofInt(v); }
inline vm::Value C(char16_t v) { return vm::Value::ofChar(v); }
inline vm::Value F(double v) { return vm::Value::ofFloat(v); }
inline vm::Value S(std::u16string_view v) { return vm::Value::ofString(v); }

// The one `result` outlives each call, so a test can preset it and see whether a builtin set it.
class Harness : public testing_builtins::CallsByName<Harness> {
 public:
  Harness() {
    builtins::data::addStringBuiltins(table);
    builtins::data::addMathBuiltins(table);
    builtins::data::addTimeBuiltins(table);
    builtins::data::addMemoryBuiltins(table);
  }

  builtins::BuiltinTable table;
  FakeMachine machine;
  builtins::Runtime runtime;
  vm::Value result;
};

using vmtest::narrow;

}  // namespace testing_data
