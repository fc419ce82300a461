// Applet memory: first-fit allocation, lookup across blocks and gaps, free. A
// random walk checks the block search against a plain walk over the cells.
#include <gtest/gtest.h>

#include <random>

#include "vm/Memory.h"

namespace {

TEST(Memory, AllocatesFirstFitFromAddressOne) {
  vm::Memory m;
  EXPECT_EQ(m.allocate(3), 1u);
  EXPECT_EQ(m.allocate(2), 4u);
  EXPECT_TRUE(m.free(1));
  vm::Memory other;
  other.allocate(3);
  other.allocate(2);
  other.free(1);
  EXPECT_EQ(m.allocate(2), 1u);      // the hole of the first block
  EXPECT_EQ(other.allocate(4), 6u);  // too big for the hole: after the last cell
  EXPECT_EQ(m.allocate(1), 3u);      // what is left of the hole
  EXPECT_EQ(m.allocate(0), 0u);
}

TEST(Memory, LookupFollowsBlocksAndGaps) {
  vm::Memory m;
  m.allocate(3);  // 1..3
  m.allocate(2);  // 4..5
  m.allocate(1);  // 6
  ASSERT_NE(m.find(4), nullptr);
  EXPECT_EQ(m.find(4)->blockLength, 2u);  // next block's first cell
  EXPECT_EQ(m.find(5)->blockLength, 0u);
  EXPECT_EQ(m.find(0), nullptr);
  EXPECT_EQ(m.find(7), nullptr);
  EXPECT_TRUE(m.free(4));
  EXPECT_EQ(m.find(4), nullptr);  // in the gap
  EXPECT_EQ(m.find(6)->address, 6u);
  EXPECT_EQ(m.find(3)->value.type(), vm::vtInt);
}

TEST(Memory, FreeOnlyAtABlockStart) {
  vm::Memory m;
  m.allocate(3);
  EXPECT_FALSE(m.free(2));  // inside the block
  EXPECT_NE(m.find(2), nullptr);
  EXPECT_FALSE(m.free(0));
  EXPECT_TRUE(m.free(1));
  EXPECT_FALSE(m.free(1));
  EXPECT_EQ(m.allocate(1), 1u);  // freeing the last block leaves no hole
}

TEST(Memory, RefusesWhatDoesNotFit) {
  vm::Memory m;
  EXPECT_EQ(m.allocate(vm::STACK_ADDRESS_BASE), 0u);
  EXPECT_EQ(m.allocate(vm::STACK_ADDRESS_BASE - 1), 0u);  // far past the memory budget
  EXPECT_EQ(m.allocate(2), 1u);  // a refusal changes nothing
}

// The cell list as the device keeps it: (address, block length) in address order.
struct CellWalk {
  std::vector<std::pair<uint32_t, uint32_t>> cells{{0, 1}};
  uint32_t allocate(uint32_t n) {
    size_t at = cells.size() - 1;
    for (size_t i = 0; i + 1 < cells.size(); ++i)
      if (cells[i + 1].first - cells[i].first - 1 >= n) { at = i; break; }
    uint32_t base = cells[at].first + 1;
    std::vector<std::pair<uint32_t, uint32_t>> block;
    for (uint32_t k = 0; k < n; ++k) block.push_back({base + k, k == 0 ? n : 0});
    cells.insert(cells.begin() + long(at) + 1, block.begin(), block.end());
    return base;
  }
  bool free(uint32_t base) {
    for (size_t i = 1; i < cells.size(); ++i)
      if (cells[i].first == base) {
        if (cells[i].second == 0) return false;
        cells.erase(cells.begin() + long(i), cells.begin() + long(i + cells[i].second));
        return true;
      }
    return false;
  }
  bool has(uint32_t address) const {
    for (size_t i = 1; i < cells.size(); ++i)
      if (cells[i].first == address) return true;
    return false;
  }
};

TEST(Memory, MatchesAWalkOverTheCells) {
  std::mt19937 random(7);
  vm::Memory m;
  CellWalk walk;
  std::vector<uint32_t> bases;
  for (int step = 0; step < 3000; ++step) {
    if (bases.empty() || random() % 3) {
      uint32_t n = 1 + random() % 9;
      uint32_t base = m.allocate(n);
      ASSERT_EQ(base, walk.allocate(n)) << "step " << step;
      bases.push_back(base);
    } else {
      size_t pick = random() % bases.size();
      uint32_t address = bases[pick] + random() % 3;  // sometimes not a block start
      bool freed = m.free(address);
      ASSERT_EQ(freed, walk.free(address)) << "step " << step;
      if (freed) bases.erase(bases.begin() + long(pick));
    }
    uint32_t probe = random() % 200;
    ASSERT_EQ(m.find(probe) != nullptr, probe != 0 && walk.has(probe)) << "probe " << probe;
  }
}

}  // namespace
