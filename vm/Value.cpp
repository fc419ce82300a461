#include "vm/Value.h"

#include <new>

namespace vm {

TextRecord* TextRecord::allocate(uint32_t length, uint32_t capacity) {
  if (capacity < length) capacity = length;
  void* block = ::operator new(sizeof(TextRecord) + (size_t(capacity) + 1) * sizeof(char16_t));
  auto* r = static_cast<TextRecord*>(block);
  r->refs = 1;
  r->length = length;
  r->capacity = capacity;
  r->data()[length] = 0;
  return r;
}

TextRecord* TextRecord::make(const char16_t* text, uint32_t length) {
  TextRecord* r = allocate(length);
  if (length) std::memcpy(r->data(), text, size_t(length) * sizeof(char16_t));
  return r;
}

void Value::setString(std::u16string_view s) {
  type_ = vtString;
  adoptText(TextRecord::make(s.data(), uint32_t(s.size())));
}

}  // namespace vm
