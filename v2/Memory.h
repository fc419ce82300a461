// The older machine's memory: one array of cells (the globals first, then the
// allocated blocks) covered from cell 0 on by a block list, one entry per block in
// address order, each the block's length with a free flag. Allocation is first fit
// with a split, freeing joins free neighbours; blocks are never given back to the
// array. Cells count against the memory budget.
#pragma once

#include <cstdint>
#include <vector>

#include "v2/Format.h"
#include "v2/Value.h"

namespace v2 {

class Memory {
 public:
  Memory(AddressConstants constants, uint32_t globalCells);
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  // The cell at an index below the stack base, null when the array is shorter.
  Value* cell(uint32_t index) { return index < cells_.size() ? &cells_[index] : nullptr; }
  uint32_t size() const { return uint32_t(cells_.size()); }
  // Start of a new block of n cells (each int 0); 0 when n is 0, or the array
  // cannot grow (the stack base, the size mask, the memory budget).
  uint32_t allocate(uint32_t n);
  // Frees the block that starts at `address`; false (nothing changed) when no used
  // block starts there.
  bool free(uint32_t address);

  const std::vector<uint32_t>& blocks() const { return blocks_; }
  const AddressConstants& constants() const { return constants_; }

 private:
  bool isFree(uint32_t entry) const { return entry & constants_.freeFlag; }
  uint32_t length(uint32_t entry) const { return entry & constants_.sizeMask; }
  void clear(uint32_t from, uint32_t n);

  AddressConstants constants_;
  std::vector<Value> cells_;
  std::vector<uint32_t> blocks_;
  uint64_t charged_ = 0;  // bytes taken from the budget
};

}  // namespace v2
