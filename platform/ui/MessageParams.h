// Host pointers carried in 32-bit message parameters.
//
// On the device a message such as WM_SETTEXT carries a pointer in lParam. Host
// pointers do not fit 32 bits, so the sender registers the pointer for the length of
// the send and passes the 32-bit token instead; the receiver turns the token back into
// a pointer of the type it expects. A token of the wrong type, a stale or made-up one,
// or a writable use of a read-only pointer gives null, so a bad parameter from an
// applet fails cleanly instead of touching memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/DeviceTypes.h"

namespace platform::ui {

namespace detail {
uint32_t registerParam(const void* p, const std::type_info& type, size_t count, bool writable);
void releaseParam(uint32_t token);
void* lookupParam(uint32_t token, const std::type_info& type, bool writable, size_t* count);
}  // namespace detail

// Registers `p` (an array of `count` elements) while it lives; value() is the token
// to put into wParam or lParam, 0 for a null pointer.
class PointerParam {
 public:
  template <class T>
  explicit PointerParam(T* p, size_t count = 1)
      : token_(p ? detail::registerParam(p, typeid(std::remove_cv_t<T>), count, !std::is_const_v<T>) : 0) {}
  // A terminated text from a plain pointer.
  explicit PointerParam(const char16_t* text)
      : token_(text ? detail::registerParam(text, typeid(char16_t), std::char_traits<char16_t>::length(text) + 1, false)
                    : 0) {}
  // A text: count covers the characters and the terminator when there is one.
  explicit PointerParam(std::u16string_view text)
      : token_(detail::registerParam(text.data(), typeid(char16_t), text.size(), false)) {}
  ~PointerParam() {
    if (token_) detail::releaseParam(token_);
  }
  PointerParam(const PointerParam&) = delete;
  PointerParam& operator=(const PointerParam&) = delete;

  LPARAM value() const { return LPARAM(token_); }
  WPARAM wparam() const { return WPARAM(token_); }

 private:
  uint32_t token_;
};

// The pointer behind a token, or null. Asking for a non-const T needs a writable
// registration; `count` receives the number of elements registered.
template <class T>
T* paramPointer(uint32_t token, size_t* count = nullptr) {
  if (count) *count = 0;
  if (token == 0) return nullptr;
  return static_cast<T*>(detail::lookupParam(token, typeid(std::remove_cv_t<T>), !std::is_const_v<T>, count));
}

// A text parameter: the characters up to the first terminator or the registered end;
// empty for a null or bad token.
std::u16string_view paramText(uint32_t token);

}  // namespace platform::ui
