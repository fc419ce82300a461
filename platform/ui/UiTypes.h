// Records and procedure types of the device's window interface.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/DeviceTypes.h"

namespace platform::ui {

using ATOM = WORD;
using UINT_PTR = uint32_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// A procedure with a context, for procedures that are C++ objects.
using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// One message; 28 bytes laid out as on the device (the host's event records copy it).
struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};
static_assert(sizeof(MSG) == 28);

// lpfnWndProc may be left null when `procValue` names a procedure registered with
// registerWindowProc (a procedure with a context).
struct WNDCLASSW {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = 0;
  uint32_t hIcon = 0;
  uint32_t hCursor = 0;
  HBRUSH hbrBackground = 0;
  const char16_t* lpszMenuName = nullptr;
  const char16_t* lpszClassName = nullptr;
  LONG procValue = 0;
};

// What WM_CREATE carries (through a pointer parameter, see MessageParams.h).
struct CREATESTRUCTW {
  LPARAM lpCreateParams = 0;
  HINSTANCE hInstance = 0;
  HMENU hMenu = 0;
  HWND hwndParent = 0;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  const char16_t* lpszName = nullptr;
  const char16_t* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

struct PAINTSTRUCT {
  HDC hdc = 0;
  BOOL fErase = 0;  // nonzero: the background still needs erasing
  RECT rcPaint;     // client coordinates
  BOOL fRestore = 0;
  BOOL fIncUpdate = 0;
  BYTE rgbReserved[32] = {};
};

// The signed client coordinates that mouse messages pack into lParam.
inline constexpr POINT pointOf(LPARAM lParam) {
  return {int16_t(LOWORD(uint32_t(lParam))), int16_t(HIWORD(uint32_t(lParam)))};
}

}  // namespace platform::ui
