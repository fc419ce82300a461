// A growable stack with its push, pop and indexing always inlined: the value stack
// and the link stack of the dispatch loop. Capacity is checked on push only; it
// grows by doubling up to a limit, past which a push throws StackOverflow.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

namespace vm {

struct StackOverflow {};

template <typename T>
class Stack {
 public:
  explicit Stack(size_t limit) : limit_(limit) {}
  ~Stack() {
    clear();
    ::operator delete(base_);
  }
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;

  size_t size() const { return size_t(top_ - base_); }
  bool empty() const { return top_ == base_; }
  bool hasRoom(size_t n) const { return size_t(end_ - top_) >= n; }
  T& operator[](size_t i) { return base_[i]; }
  const T& operator[](size_t i) const { return base_[i]; }
  T& back() { return top_[-1]; }
  const T& back() const { return top_[-1]; }
  T* begin() { return base_; }
  T* end() { return top_; }
  const T* begin() const { return base_; }
  const T* end() const { return top_; }

  [[gnu::always_inline]] void push(const T& v) {
    if (top_ == end_) [[unlikely]] {
      T copy(v);  // v may live in this stack
      grow();
      new (top_++) T(std::move(copy));
      return;
    }
    new (top_++) T(v);
  }
  [[gnu::always_inline]] void push(T&& v) {
    if (top_ == end_) [[unlikely]] {
      T keep(std::move(v));
      grow();
      new (top_++) T(std::move(keep));
      return;
    }
    new (top_++) T(std::move(v));
  }
  // A default-constructed new top.
  [[gnu::always_inline]] T& pushNew() {
    if (top_ == end_) [[unlikely]] grow();
    return *new (top_++) T();
  }
  [[gnu::always_inline]] void pop() { (--top_)->~T(); }
  // Pops down to n entries.
  [[gnu::always_inline]] void popTo(size_t n) {
    T* to = base_ + n;
    while (top_ > to) pop();
  }
  void clear() { popTo(0); }

  void reserve(size_t n) {
    if (n <= size_t(end_ - base_)) return;
    T* fresh = static_cast<T*>(::operator new(n * sizeof(T)));
    T* out = fresh;
    for (T* p = base_; p != top_; ++p, ++out) {
      new (out) T(std::move(*p));
      p->~T();
    }
    ::operator delete(base_);
    top_ = out;
    base_ = fresh;
    end_ = fresh + n;
  }

 private:
  void grow() {
    size_t capacity = size_t(end_ - base_);
    if (capacity >= limit_) throw StackOverflow{};
    reserve(std::min(limit_, std::max<size_t>(256, capacity * 2)));
  }

  T* base_ = nullptr;
  T* top_ = nullptr;
  T* end_ = nullptr;
  size_t limit_;
};

}  // namespace vm
