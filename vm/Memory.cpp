/*
 * Hands out blocks of numbered cells and finds the cell at an address. Live blocks stay in a
 * vector sorted by base and the holes between them in a map by start, and allocate and free must
 * keep the two in step. A lookup that misses the cache searches the vector and refills the cache
 * entry.
 */
#include "vm/Memory.h"

#include <algorithm>
#include <new>

#include "vm/MemoryBudget.h"

namespace vm {

namespace {
// Summed in 64 bits, so an end past the 32-bit range cannot wrap to a low address.
uint64_t endOf(uint32_t base, uint32_t length) { return uint64_t(base) + length; }
// What n cells cost the budget (their texts are counted as texts).
uint64_t bytesOf(uint64_t cells) { return cells * sizeof(Cell); }
}  // namespace

Memory::Memory() {
  Block null{0, 1, std::make_unique<Cell[]>(1)};
  null.cells[0].blockLength = 1;  // its value stays vtNone; find never returns it
  blocks_.push_back(std::move(null));
}

Memory::~Memory() { memoryBudget.give(bytesOf(liveCells_)); }

Cell* Memory::findSlow(uint32_t address) {
  auto it = std::upper_bound(blocks_.begin() + 1, blocks_.end(), address,
                             [](uint32_t a, const Block& b) { return a < b.base; });
  if (it == blocks_.begin() + 1) return nullptr;
  --it;
  if (address - it->base >= it->length) return nullptr;
  // The cache holds positions in blocks_, so an insert or erase there must be followed by
  // forgetCache.
  cache_[address % kCacheSize] = uint32_t(it - blocks_.begin());
  return &it->cells[address - it->base];
}

uint32_t Memory::allocate(uint32_t n) {
  if (n == 0) return 0;

  auto gap = std::find_if(gaps_.begin(), gaps_.end(), [n](const auto& g) { return g.second >= n; });
  uint32_t base;
  if (gap != gaps_.end()) {
    base = gap->first;
  } else {
    const Block& last = blocks_.back();
    uint64_t end = endOf(last.base, last.length);
    if (end + n > STACK_ADDRESS_BASE) return 0;
    base = uint32_t(end);
  }

  // Nothing has changed yet, so a failure here or below leaves blocks and holes as they were.
  if (!memoryBudget.take(bytesOf(n))) return 0;
  std::unique_ptr<Cell[]> cells;
  try {
    cells = std::make_unique<Cell[]>(n);
  } catch (const std::bad_alloc&) {
    memoryBudget.give(bytesOf(n));
    return 0;
  }
  for (uint32_t i = 0; i < n; ++i) {
    cells[i].value.setInt(0);
    cells[i].address = base + i;
  }
  cells[0].blockLength = n;

  // A hole of 5 cells at 10 taking n = 3 gives base 10 and leaves 2 cells at 13.
  if (gap != gaps_.end()) {
    uint32_t rest = gap->second - n;
    gaps_.erase(gap);
    if (rest) gaps_.emplace(base + n, rest);
  }
  auto at = std::upper_bound(blocks_.begin(), blocks_.end(), base,
                             [](uint32_t a, const Block& b) { return a < b.base; });
  blocks_.insert(at, Block{base, n, std::move(cells)});
  liveCells_ += n;
  forgetCache();
  return base;
}

bool Memory::free(uint32_t base) {
  if (base == 0) return false;
  auto it = std::lower_bound(blocks_.begin() + 1, blocks_.end(), base,
                             [](const Block& b, uint32_t a) { return b.base < a; });
  if (it == blocks_.end() || it->base != base) return false;

  const Block& prev = *(it - 1);
  uint32_t holeStart = uint32_t(endOf(prev.base, prev.length));
  // Joins the holes on both sides: with blocks at 1..4, 5..7 and 10, freeing 5 drops the hole at 8
  // and records 5 cells from 5.
  gaps_.erase(holeStart);
  gaps_.erase(uint32_t(endOf(it->base, it->length)));
  if (it + 1 != blocks_.end()) gaps_.emplace(holeStart, (it + 1)->base - holeStart);
  // a freed last block leaves no hole: allocation continues after the new last cell

  liveCells_ -= it->length;
  memoryBudget.give(bytesOf(it->length));
  blocks_.erase(it);
  forgetCache();
  return true;
}

}  // namespace vm
