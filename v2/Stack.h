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

  uint32_t size() const { return uint32_t(size_); }
  Value& operator[](size_t i) { return data_[i]; }
  Value& top() { return data_[size_ - 1]; }

  // False when the stack is at its limit or no memory is left.
  bool push(Value&& v) {
    if (size_ == capacity_ && !grow()) return false;
    new (&data_[size_++]) Value(std::move(v));
    return true;
  }
  bool push(const Value& v) {
    if (size_ == capacity_ && !grow()) return false;
    new (&data_[size_++]) Value(v);
    return true;
  }
  void pop() { data_[--size_].~Value(); }
  void popTo(size_t size) {
    while (size_ > size) pop();
  }
  void clear() { popTo(0); }

 private:
  bool grow() {
    if (capacity_ >= kLimit) return false;
    const size_t bigger = capacity_ * 2;
    auto* fresh = static_cast<Value*>(std::malloc(size_t(bigger) * sizeof(Value)));
    if (!fresh) return false;
    for (size_t i = 0; i < size_; ++i) {
      new (&fresh[i]) Value(std::move(data_[i]));
      data_[i].~Value();
    }
    std::free(data_);
    data_ = fresh;
    capacity_ = bigger;
    return true;
  }

  // Not 32-bit words: stores into values (which are) need not reload them.
  Value* data_;
  size_t size_ = 0;
  size_t capacity_;
};

}  // namespace v2
