/*
 * Allocates and frees text records, charging each block to memoryBudget before allocation and
 * refunding the same size, computed from capacity, on failure or destruction.
 */
#include "vm/Value.h"

#include <new>

#include "vm/MemoryBudget.h"

namespace vm {

TextRecord* TextRecord::allocate(uint32_t length, uint32_t capacity) {
  if (capacity < length) capacity = length;
  const uint64_t bytes = bytesFor(capacity);
  if (!memoryBudget.take(bytes)) throw std::bad_alloc();
  void* block;
  try {
    block = ::operator new(size_t(bytes));
  } catch (...) {
    memoryBudget.give(bytes);
    throw;
  }
  auto* r = static_cast<TextRecord*>(block);
  r->refs = 1;
  r->length = length;
  r->capacity = capacity;
  r->data()[length] = 0;
  return r;
}

void TextRecord::destroy(TextRecord* r) {
  // Capacity must be read before the block is freed.
  memoryBudget.give(bytesFor(r->capacity));
  ::operator delete(r);
}

TextRecord* TextRecord::make(const char16_t* text, uint32_t length) {
  TextRecord* r = allocate(length);
  if (length) std::memcpy(r->data(), text, size_t(length) * sizeof(char16_t));
  return r;
}

void Value::setString(std::u16string_view s) {
  type_ = vtString;
  // The copy is made before adoptText releases the old record, so s may view this value's own
  // text.
  adoptText(TextRecord::make(s.data(), uint32_t(s.size())));
}

}  // namespace vm
