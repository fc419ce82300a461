// The block-list allocator: first fit, split, join, growth, double free, and the
// limits of the array.
#include <gtest/gtest.h>

#include "v2/Memory.h"
#include "vm/MemoryBudget.h"

namespace {

using v2::Memory;

constexpr v2::AddressConstants kLate = v2::addressConstants(v2::Layout::late);
constexpr v2::AddressConstants kEarly = v2::addressConstants(v2::Layout::early);
constexpr uint32_t F = kLate.freeFlag;

TEST(V2Memory, FirstFitSplitsAndFreeJoins) {
  Memory m(kLate, 3);
  EXPECT_EQ(m.allocate(5), 3u);  // grows past the globals
  EXPECT_EQ(m.blocks(), (std::vector<uint32_t>{3, 5}));
  EXPECT_TRUE(m.free(3));
  EXPECT_EQ(m.allocate(2), 3u);  // first fit, split
  EXPECT_EQ(m.blocks(), (std::vector<uint32_t>{3, 2, 3 | F}));
  EXPECT_EQ(m.allocate(4), 8u);  // the free 3 is too short: growth
  EXPECT_EQ(m.allocate(3), 5u);  // the remainder fits exactly
  EXPECT_EQ(m.blocks(), (std::vector<uint32_t>{3, 2, 3, 4}));
  EXPECT_TRUE(m.free(5));
  EXPECT_TRUE(m.free(3));        // joins with the free one after it
  EXPECT_EQ(m.blocks(), (std::vector<uint32_t>{3, 5 | F, 4}));
  EXPECT_TRUE(m.free(8));        // and with the one before
  EXPECT_EQ(m.blocks(), (std::vector<uint32_t>{3, 9 | F}));
  EXPECT_EQ(m.size(), 12u);      // blocks never go back to the array
}

TEST(V2Memory, FreedCellsAreIntZeroAndDoubleOrInnerFreesChangeNothing) {
  Memory m(kLate, 1);
  const uint32_t a = m.allocate(2);
  *m.cell(a + 1) = v2::Value::ofString(u"text");
  EXPECT_TRUE(m.free(a));
  EXPECT_EQ(m.cell(a + 1)->tag(), v2::tInt);
  EXPECT_TRUE(m.cell(a + 1)->text().empty());
  const auto before = m.blocks();
  EXPECT_FALSE(m.free(a));      // already free
  EXPECT_FALSE(m.free(a + 1));  // not a block start
  EXPECT_FALSE(m.free(99));     // past every block
  EXPECT_EQ(m.blocks(), before);
  const uint32_t b = m.allocate(2);
  EXPECT_EQ(b, a);
  EXPECT_EQ(m.cell(b)->tag(), v2::tInt);
}

TEST(V2Memory, TheArrayEndsBelowTheStackBaseAndInTheBudget) {
  Memory early(kEarly, 0x5FFE);
  EXPECT_EQ(early.allocate(3), 0u);  // would reach 0x6000, the stack's first address
  EXPECT_EQ(early.allocate(2), 0x5FFEu);
  EXPECT_EQ(early.allocate(0), 0u);
  Memory late(kLate, 1);
  EXPECT_EQ(late.allocate(kLate.sizeMask + 1), 0u);  // no entry can hold it
  vm::ScopedMemoryLimit limit(vm::memoryBudget.used() + 1000 * sizeof(v2::Value));
  EXPECT_EQ(late.allocate(2000), 0u);
  EXPECT_NE(late.allocate(100), 0u);
}

}  // namespace
