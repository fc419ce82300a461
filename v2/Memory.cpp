/*
 * Hands out and takes back runs of cells by walking the block list and summing lengths: a block's
 * address is not stored but is the total of the lengths before it. The entries must therefore add
 * up to the size of the cell array. Cells are paid for from the memory budget before the array
 * grows, and charged_ holds the sum that the destructor returns.
 */
#include "v2/Memory.h"

#include <new>

#include "vm/MemoryBudget.h"

namespace v2 {

Memory::Memory(AddressConstants constants, uint32_t globalCells) : constants_(constants) {
  const uint64_t bytes = uint64_t(globalCells) * sizeof(Value);
  if (!vm::memoryBudget.take(bytes)) throw std::bad_alloc();
  charged_ = bytes;
  cells_.resize(globalCells);
  blocks_.push_back(globalCells);
}

Memory::~Memory() { vm::memoryBudget.give(charged_); }

void Memory::clear(uint32_t from, uint32_t n) {
  for (uint32_t i = from; i < from + n; ++i) cells_[i].setInt(0);
}

uint32_t Memory::allocate(uint32_t n) {
  if (n == 0 || n > constants_.sizeMask) return 0;
  uint32_t start = 0;
  for (size_t i = 0; i < blocks_.size(); ++i) {
    const uint32_t len = length(blocks_[i]);
    if (isFree(blocks_[i]) && len >= n) {
      // Splitting leaves later addresses alone: a free entry of 10 asked for 4 becomes 4 in use
      // followed by 6 free.
      blocks_[i] = n;
      if (len > n) blocks_.insert(blocks_.begin() + ptrdiff_t(i) + 1, (len - n) | constants_.freeFlag);
      clear(start, n);
      return start;
    }
    start += len;
  }
  // Addresses at the stack base and above name the stack: the array ends below it.
  const uint64_t end = cells_.size();
  // The sum is taken in 64 bits, so a large n cannot wrap past this test.
  if (end + n > constants_.stackBase) return 0;
  const uint64_t bytes = uint64_t(n) * sizeof(Value);
  if (!vm::memoryBudget.take(bytes)) return 0;
  try {
    cells_.resize(size_t(end + n));
    blocks_.push_back(n);
  } catch (const std::bad_alloc&) {
    vm::memoryBudget.give(bytes);
    return 0;
  }
  charged_ += bytes;
  return uint32_t(end);
}

bool Memory::free(uint32_t address) {
  uint32_t start = 0;
  for (size_t i = 0; i < blocks_.size() && start <= address; ++i) {
    const uint32_t len = length(blocks_[i]);
    if (start == address && !isFree(blocks_[i])) {
      clear(start, len);
      blocks_[i] |= constants_.freeFlag;
      // Neighbours join while the joined length fits in an entry.
      auto join = [&](size_t at) {
        const uint32_t total = length(blocks_[at]) + length(blocks_[at + 1]);
        if (total > constants_.sizeMask) return false;
        blocks_[at] = total | constants_.freeFlag;
        blocks_.erase(blocks_.begin() + ptrdiff_t(at) + 1);
        return true;
      };
      // The right neighbour goes first because erasing it leaves i valid: free 3, freed 4, free 5
      // become 3 and 9, then 12.
      if (i + 1 < blocks_.size() && isFree(blocks_[i + 1])) join(i);
      if (i > 0 && isFree(blocks_[i - 1])) join(i - 1);
      return true;
    }
    start += len;
  }
  return false;
}

}  // namespace v2
