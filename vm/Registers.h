// The machine's second layer: the registers of a run (instruction index, frame
// pointer, stop flag) and the return-value list that Ret pushes. String lookup is
// left to the concrete machine, which holds the string pool.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "vm/MemoryStack.h"

namespace vm {

class Registers : public MemoryStack {
 public:
  // Thread-safe: the host asks from its own thread; the run ends before its next
  // instruction.
  void requestStop() { stop_.store(true, std::memory_order_release); }
  bool isRunning() const { return !stop_.load(std::memory_order_acquire); }

  // String-pool entry `index`; false when there is none.
  virtual bool stringAt(uint32_t index, std::u16string_view& text) = 0;

  uint32_t instructionIndex() const { return ip_; }
  uint32_t framePointer() const { return fp_; }

 protected:
  uint32_t ip_ = 0;
  uint32_t fp_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<Value> returnValues_;
};

}  // namespace vm
