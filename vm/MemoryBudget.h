// The memory budget of the machine: the bytes that applet texts and memory cells
// hold together, and the most they may hold. Past it a text cannot be made (the
// allocation throws std::bad_alloc, which the machine reports as "Out of Memory !!!")
// and a block of cells is refused, as on a device whose memory is full.
//
// There is one machine per process, so the budget is the process's: a text is
// shared by values and freed wherever its last value goes, on any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace vm {

class MemoryBudget {
 public:
  static constexpr uint64_t kDefaultBytes = uint64_t(512) << 20;

  // Takes `bytes` from the budget; false, and nothing taken, when they do not fit.
  bool take(uint64_t bytes) {
    uint64_t before = used_.fetch_add(bytes, std::memory_order_relaxed);
    if (before + bytes <= limit_.load(std::memory_order_relaxed)) return true;
    used_.fetch_sub(bytes, std::memory_order_relaxed);
    return false;
  }
  void give(uint64_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

  void setLimit(uint64_t bytes) { limit_.store(bytes, std::memory_order_relaxed); }
  uint64_t limit() const { return limit_.load(std::memory_order_relaxed); }
  uint64_t used() const { return used_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint64_t> used_{0};
  std::atomic<uint64_t> limit_{kDefaultBytes};
};

// The process's budget.
inline constinit MemoryBudget memoryBudget;

// Sets the budget's limit for a scope and restores the one before (tests).
class ScopedMemoryLimit {
 public:
  explicit ScopedMemoryLimit(uint64_t bytes) : before_(memoryBudget.limit()) { memoryBudget.setLimit(bytes); }
  ~ScopedMemoryLimit() { memoryBudget.setLimit(before_); }
  ScopedMemoryLimit(const ScopedMemoryLimit&) = delete;
  ScopedMemoryLimit& operator=(const ScopedMemoryLimit&) = delete;

 private:
  uint64_t before_;
};

}  // namespace vm
