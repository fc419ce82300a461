// The older machine's value stack: it starts with room for 8 values and doubles
// when full, up to a limit past which a push fails (the run then ends) instead of
// taking all of the host's memory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#include "v2/Value.h"

namespace v2 {

class Stack {
 public:
  static constexpr uint32_t kLimit = 1u << 22;

  Stack() : data_(static_cast<Value*>(std::malloc(8 * sizeof(Value)))), capacity_(8) {
    if (!data_) throw std::bad_alloc();
  }
  ~Stack() {
    clear();
    std::free(data_);
  }
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;

  uint32_t size() const { return size_; }
  Value& operator[](uint32_t i) { return data_[i]; }
  Value& top() { return data_[size_ - 1]; }

  // False when the stack is at its limit or no memory is left.
  bool push(Value v) {
    if (size_ == capacity_ && !grow()) return false;
    new (&data_[size_++]) Value(std::move(v));
    return true;
  }
  void pop() { data_[--size_].~Value(); }
  void popTo(uint32_t size) {
    while (size_ > size) pop();
  }
  void clear() { popTo(0); }

 private:
  bool grow() {
    if (capacity_ >= kLimit) return false;
    const uint32_t bigger = capacity_ * 2;
    auto* fresh = static_cast<Value*>(std::malloc(size_t(bigger) * sizeof(Value)));
    if (!fresh) return false;
    for (uint32_t i = 0; i < size_; ++i) {
      new (&fresh[i]) Value(std::move(data_[i]));
      data_[i].~Value();
    }
    std::free(data_);
    data_ = fresh;
    capacity_ = bigger;
    return true;
  }

  Value* data_;
  uint32_t size_ = 0;
  uint32_t capacity_;
};

}  // namespace v2
