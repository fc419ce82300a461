// Applet memory: numbered cells grouped in blocks, from the null cell at address 0
// up to just below the stack addresses. Allocation is first fit over the gaps that
// freed blocks leave, so addresses come out as a walk over the cells in address
// order would give them; lookups are a small direct cache and a binary search over
// the live blocks.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "vm/Value.h"

namespace vm {

inline constexpr uint32_t STACK_ADDRESS_BASE = 0x60000000;

// A cell of applet memory. blockLength is the block's cell count at a block's first
// cell and 0 at every other cell.
struct Cell {
  Value value;
  uint32_t address = 0;
  uint32_t blockLength = 0;
};

class Memory {
 public:
  Memory();
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // The cell at a memory address (below STACK_ADDRESS_BASE), null if none.
  Cell* find(uint32_t address) {
    if (address == 0) return nullptr;
    const Block& hit = blocks_[cache_[address % kCacheSize]];
    if (address - hit.base < hit.length) return &hit.cells[address - hit.base];
    return findSlow(address);
  }

  // Base address of a new block of n cells, each int 0; 0 when n is 0 or when the
  // block does not fit below the stack addresses, in the memory budget
  // (vm/MemoryBudget.h) or in the host's memory.
  uint32_t allocate(uint32_t n);
  // Releases the block starting at base; false when no block starts there.
  bool free(uint32_t base);

  size_t blockCount() const { return blocks_.size() - 1; }  // the null cell not counted

 private:
  struct Block {
    uint32_t base;
    uint32_t length;
    std::unique_ptr<Cell[]> cells;
  };
  static constexpr uint32_t kCacheSize = 256;

  Cell* findSlow(uint32_t address);
  void forgetCache() { cache_.fill(0); }

  std::vector<Block> blocks_;          // ascending base; blocks_[0] is the null cell
  std::map<uint32_t, uint32_t> gaps_;  // start -> size of each hole between blocks
  std::array<uint32_t, kCacheSize> cache_{};  // address % size -> block index
  uint64_t liveCells_ = 0;
};

}  // namespace vm
