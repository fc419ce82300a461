// The device's default handling of window messages.
#include <algorithm>

#include "platform/ui/Focus.h"
#include "platform/ui/MessageParams.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/detail/State.h"

namespace platform::ui {

using namespace detail;

// The state lock is held only around direct access to a window record. It is released before calls
// that may send messages, because a handler may need the same lock. Messages without a case answer
// 0.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT: {
      std::u16string_view text = paramText(uint32_t(lParam));
      std::lock_guard<std::mutex> guard(state().lock);
      Window* w = findLocked(hwnd);
      if (!w) return 0;
      w->text = text;
      return 1;
    }
    case WM_GETTEXT: {
      size_t capacity = 0;
      char16_t* buffer = paramPointer<char16_t>(uint32_t(lParam), &capacity);
      // The smaller of the caller's count and the real buffer size limits the copy: wParam 10 with
      // a capacity of 4 gives at most 3 characters and the terminator.
      size_t room = std::min<size_t>(wParam, capacity);
      if (!buffer || room == 0) return 0;
      std::lock_guard<std::mutex> guard(state().lock);
      Window* w = findLocked(hwnd);
      // A window that no longer exists yields an empty, terminated string and length 0.
      size_t n = w ? std::min(w->text.size(), room - 1) : 0;
      if (w) std::copy_n(w->text.begin(), n, buffer);
      buffer[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> guard(state().lock);
      Window* w = findLocked(hwnd);
      return w ? LRESULT(w->text.size()) : 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = 0;
      RECT client;
      {
        std::lock_guard<std::mutex> guard(state().lock);
        Window* w = findLocked(hwnd);
        if (!w || !w->cls) return 0;
        // The brush is copied out so that the size query and the drawing below run without the
        // lock.
        brush = w->cls->background;
      }
      DcProvider* dc = dcProvider();
      if (!brush || !dc || !wParam || !GetClientRect(hwnd, &client)) return 0;
      dc->fillBackground(HDC(wParam), client, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn, but the pair marks the window as painted; without it WM_PAINT would keep
      // coming.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ACTIVATE:
      // An activated window takes the focus unless it already holds it in a child.
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND focus = GetFocus();
        if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) SetFocus(hwnd);
      }
      return 0;
    case WM_CANCELMODE:
      // Another window's capture is left alone.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_MOUSEACTIVATE:
      return 1;  // activate
    default:
      return 0;
  }
}

}  // namespace platform::ui
