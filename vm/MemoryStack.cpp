/*
 * Grows the value stack by doubling, from at least 1024 slots to kMaxStack.
 */
#include "vm/MemoryStack.h"

#include <algorithm>

namespace vm {

void MemoryStack::grow() {
  if (stack_.size() >= kMaxStack) throw StackOverflow{};
  stack_.reserve(std::min(kMaxStack, std::max<size_t>(1024, stack_.capacity() * 2)));
}

}  // namespace vm
