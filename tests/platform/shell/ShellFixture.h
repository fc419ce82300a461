// A device screen with the window system connected and the shell started, on the
// test's thread, which plays the host thread.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/WindowSystem.h"

namespace platform::shell::testing {

// Handles everything queued for this thread, paints included.
inline void pump() {
  ui::MSG m;
  for (int i = 0; i < 1000 && ui::PeekMessageW(&m, 0, 0, 0, ui::PM_REMOVE); ++i) {
    ui::TranslateMessage(&m);
    ui::DispatchMessageW(&m);
  }
}

inline COLORREF screenPixel(int x, int y) {
  pump();
  HDC dc = gdi::GetDC(0);
  COLORREF c = gdi::GetPixel(dc, x, y);
  gdi::ReleaseDC(0, dc);
  return c;
}

// The 565 screen keeps 5 or 6 bits a channel.
inline bool near(COLORREF a, COLORREF b) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(a & 0xFF, b & 0xFF) < 9 && d((a >> 8) & 0xFF, (b >> 8) & 0xFF) < 9 && d((a >> 16) & 0xFF, (b >> 16) & 0xFF) < 9;
}

// An application window that records the keys and characters it gets.
struct AppWindow {
  static inline std::u16string typed;
  static inline std::vector<UINT> keys;
  HWND hwnd = 0;

  static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == ui::WM_CHAR) typed += char16_t(wp);
    if (msg == ui::WM_KEYDOWN) keys.push_back(wp);
    if (msg == ui::WM_PAINT) {
      ui::PAINTSTRUCT ps;
      HDC hdc = ui::BeginPaint(h, &ps);
      RECT r;
      ui::GetClientRect(h, &r);
      HBRUSH b = gdi::CreateSolidBrush(RGB(0, 160, 0));
      gdi::FillRect(hdc, &r, b);
      gdi::DeleteObject(b);
      ui::EndPaint(h, &ps);
      return 0;
    }
    return ui::DefWindowProcW(h, msg, wp, lp);
  }

  explicit AppWindow(const char16_t* title) {
    typed.clear();
    keys.clear();
    ui::WNDCLASSW wc;
    wc.lpfnWndProc = &AppWindow::proc;
    wc.lpszClassName = u"ShellTestApp";
    ui::RegisterClassW(&wc);
    hwnd = ui::CreateWindowExW(0, u"ShellTestApp", title, ui::WS_VISIBLE, ui::CW_USEDEFAULT, ui::CW_USEDEFAULT,
                               ui::CW_USEDEFAULT, ui::CW_USEDEFAULT, 0, 0, 0, 0);
    ui::SetForegroundWindow(hwnd);
    ui::SetFocus(hwnd);
    pump();
  }
};

struct ShellTest : ::testing::Test {
  void SetUp() override {
    ui::resetForTests();
    gdi::configureScreen({240, 320, 16});
    display::connectWindowSystem();
    startShell({[] { return std::u16string(u"09:41"); }});
    pump();
  }
  void TearDown() override {
    stopShell();
    display::disconnectWindowSystem();
    ui::resetForTests();
  }
};

}  // namespace platform::shell::testing
