// The record that HM_CREATE_CONTROL carries from the creating builtin (applet
// thread) to the host thread, which makes the control while the builtin waits.
// Texts longer than the fields are cut to them (the terminator always fits).
#pragma once

#include <cstdint>
#include <string_view>

namespace interaction {

struct ControlRequest {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int32_t parentId = 1;
  char16_t className[256] = {};
  char16_t text[1024] = {};

  static void copy(std::u16string_view from, char16_t* to, size_t capacity) {
    size_t n = from.size() < capacity - 1 ? from.size() : capacity - 1;
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
    to[n] = 0;
  }
};

}  // namespace interaction
