// Basic types of the device's programming interface, with the device's own names.
// The device is a 32-bit machine: handles, WPARAM, LPARAM and LRESULT are 32-bit
// values (applets store them in ints), never host pointers.
#pragma once

#include <cstdint>

namespace platform {

using UINT = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using LONG = int32_t;
using BOOL = int32_t;
using WPARAM = uint32_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using COLORREF = uint32_t;  // 0x00BBGGRR
using WCHAR = char16_t;

// Handles: 32-bit values from handle tables; 0 is "none".
using HANDLE = uint32_t;
using HWND = uint32_t;
using HMENU = uint32_t;
using HDC = uint32_t;
using HGDIOBJ = uint32_t;
using HBITMAP = uint32_t;
using HBRUSH = uint32_t;
using HPEN = uint32_t;
using HFONT = uint32_t;
using HINSTANCE = uint32_t;

struct POINT {
  LONG x = 0;
  LONG y = 0;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};

// Right and bottom edges are exclusive, as everywhere on the device.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

inline constexpr WORD LOWORD(uint32_t v) { return WORD(v & 0xFFFF); }
inline constexpr WORD HIWORD(uint32_t v) { return WORD(v >> 16); }
inline constexpr uint32_t MAKELONG(WORD lo, WORD hi) { return uint32_t(lo) | (uint32_t(hi) << 16); }
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}

}  // namespace platform
