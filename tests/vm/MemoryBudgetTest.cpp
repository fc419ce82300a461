// The memory budget: cells and texts draw on it together, a refusal takes nothing,
// and what is freed (blocks, texts, whole machines) is given back.
#include <gtest/gtest.h>

#include <new>

#include "tests/vm/VmTestSupport.h"
#include "vm/Memory.h"
#include "vm/MemoryBudget.h"

namespace {

using vm::memoryBudget;

constexpr uint64_t kCell = sizeof(vm::Cell);

TEST(MemoryBudget, CellsAndTextsShareTheBudget) {
  const uint64_t before = memoryBudget.used();
  {
    vm::Memory m;
    const uint64_t textBytes = vm::TextRecord::bytesFor(100);
    vm::ScopedMemoryLimit limit(before + 10 * kCell + textBytes);
    ASSERT_EQ(m.allocate(10), 1u);
    vm::Value text = vm::Value::ofString(std::u16string(100, u'a'));
    EXPECT_EQ(memoryBudget.used(), before + 10 * kCell + textBytes);

    EXPECT_EQ(m.allocate(1), 0u);                                 // no room for a cell
    EXPECT_THROW(vm::Value::ofString(u"b"), std::bad_alloc);       // nor for a text
    EXPECT_EQ(memoryBudget.used(), before + 10 * kCell + textBytes);  // refusals take nothing

    EXPECT_TRUE(m.free(1));
    EXPECT_EQ(m.allocate(8), 1u);  // the freed cells are there again
    text = vm::Value::ofInt(0);    // a non-string copy keeps the text
    text = vm::Value();
    text.setString(u"");           // the last reference goes: its bytes come back
    EXPECT_NO_THROW(vm::Value::ofString(std::u16string(80, u'c')));
  }
  EXPECT_EQ(memoryBudget.used(), before);  // the memory's blocks are given back with it
}

// Texts that grow, by concatenation and in place, in a machine whose budget is
// 1 MiB: the run ends with the machine's out-of-memory message, and every byte
// is back once the machine is gone.
struct Growth {
  const char* name;
  const char* program;
  const char* error;
};

class GrowingText : public testing::TestWithParam<Growth> {};

TEST_P(GrowingText, StopsAtTheBudgetAndGivesEverythingBack) {
  const uint64_t before = memoryBudget.used();
  {
    vm::ScopedMemoryLimit limit(before + (uint64_t(1) << 20));
    vmtest::Rig rig;
    // CInt 1; ...: the text lives in stack slot 0 (address 0x60000000).
    EXPECT_FALSE(rig.run(GetParam().program));
    EXPECT_EQ(rig.messages.shown, (std::vector<std::string>{"Out of Memory !!!", GetParam().error}));
    EXPECT_LE(memoryBudget.used(), before + (uint64_t(1) << 20));
  }
  EXPECT_EQ(memoryBudget.used(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, GrowingText,
    testing::Values(
        // s = s + s: a new text each time, twice as long
        Growth{"Doubling", "CInt 1; ToString; CInt 0x60000000; CInt 0x60000000; Load; CInt 0x60000000; Load; Add; Save; "
               "Pop; Jmp 2",
               "runtime error at 7 Add"},
        // s = s + "1234567": the variable's own text grows in place
        Growth{"AppendingInPlace", "CInt 1; ToString; CInt 0x60000000; CInt 0x60000000; Load; CInt 1234567; ToString; Add; Save; "
               "Pop; Jmp 2",
               "runtime error at 7 Add"}),
    [](const testing::TestParamInfo<Growth>& info) { return std::string(info.param.name); });

}  // namespace
