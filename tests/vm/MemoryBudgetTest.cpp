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
// 1.25 MiB: the run ends with the machine's out-of-memory message, the text has
// grown as far as the budget allows, and every byte is back once the machine is
// gone.
struct Growth {
  const char* name;
  const char* program;
  const char* error;
  uint32_t reached;  // the text's length at the end is at least this
};

class GrowingText : public testing::TestWithParam<Growth> {};

TEST_P(GrowingText, StopsAtTheBudgetAndGivesEverythingBack) {
  const uint64_t before = memoryBudget.used();
  {
    const uint64_t budget = 5 << 18;  // 1.25 MiB
    vm::ScopedMemoryLimit limit(before + budget);
    vmtest::Rig rig;
    // CInt 1; ...: the text lives in stack slot 0 (address 0x60000000).
    EXPECT_FALSE(rig.run(GetParam().program));
    EXPECT_EQ(rig.messages.shown, (std::vector<std::string>{"Out of Memory !!!", GetParam().error}));
    EXPECT_LE(memoryBudget.used(), before + budget);
    EXPECT_GE(rig.machine.stackAt(0).textLength(), GetParam().reached);
  }
  EXPECT_EQ(memoryBudget.used(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, GrowingText,
    testing::Values(
        // s = s + s: a new text each time, twice as long
        Growth{"Doubling", "CInt 1; ToString; CInt 0x60000000; CInt 0x60000000; Load; CInt 0x60000000; Load; Add; Save; "
               "Pop; Jmp 2",
               "runtime error at 7 Add", 1u << 17},
        // s = s + "1234567": the variable's own text grows in place, into twice
        // the room while that fits and into just enough after that
        Growth{"AppendingInPlace", "CInt 1; ToString; CInt 0x60000000; CInt 0x60000000; Load; CInt 1234567; ToString; Add; Save; "
               "Pop; Jmp 2",
               "runtime error at 7 Add", 320000}),
    [](const testing::TestParamInfo<Growth>& info) { return std::string(info.param.name); });

}  // namespace
