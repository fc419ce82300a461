/*
 * Joins the graphics core and the window system through two adapter objects, one for each
 * direction. Areas tells the graphics core where a window lies and which part of it shows;
 * Contexts gives the window system device contexts and background fills made by the graphics core.
 * connectWindowSystem registers both and passes on the screen size, and disconnectWindowSystem
 * clears them again. WindowSystemInput stands apart from the two and turns display events into
 * calls of the window system's input functions.
 */
#include "platform/display/WindowSystemBridge.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace platform::display {

namespace {

class Areas : public gdi::WindowAreas {
 public:
  std::optional<gdi::WindowArea> clientArea(HWND hwnd) override {
    POINT origin{0, 0};
    // The client point (0, 0) is converted in place, so origin then holds the screen position of
    // the client area's top left corner; a failed conversion gives no area.
    if (!ui::ClientToScreen(hwnd, &origin)) return std::nullopt;
    return gdi::WindowArea{origin, ui::visibleRegion(hwnd, true)};
  }
  std::optional<gdi::WindowArea> windowArea(HWND hwnd) override {
    RECT r;
    if (!ui::GetWindowRect(hwnd, &r)) return std::nullopt;
    return gdi::WindowArea{{r.left, r.top}, ui::visibleRegion(hwnd, false)};
  }
  uint32_t layoutSerial() override { return ui::windowLayoutSerial(); }
};

class Contexts : public ui::DcProvider {
 public:
  HDC windowDC(HWND hwnd, bool forPaint, const RECT& paintRect) override {
    return forPaint ? gdi::createPaintDC(hwnd, paintRect) : gdi::GetDC(hwnd);
  }
  void releaseDC(HWND hwnd, HDC hdc) override {
    // Both kinds of context come back here without a mark of which they are: releasePaintDC
    // reports whether it took this one, and only a refusal passes it on to ReleaseDC.
    if (!gdi::releasePaintDC(hwnd, hdc)) gdi::ReleaseDC(hwnd, hdc);
  }
  void fillBackground(HDC hdc, const RECT& rect, HBRUSH brush) override {
    // Class brushes below 32 name a system colour (index + 1), as on the device.
    if (brush > 0 && brush <= 32) {
      // Brush 1 gives colour index 0 and brush 32 gives index 31. The solid brush exists for this
      // one fill, so it is deleted before returning.
      HBRUSH solid = gdi::CreateSolidBrush(systemColor(int(brush) - 1));
      gdi::FillRect(hdc, &rect, solid);
      gdi::DeleteObject(solid);
      return;
    }
    gdi::FillRect(hdc, &rect, brush);
  }
};

Areas& areas() {
  // The setter receives a bare pointer to this object, so it has to outlive the connection; a
  // function static does.
  static Areas a;
  return a;
}

Contexts& contexts() {
  static Contexts c;
  return c;
}

}  // namespace

COLORREF systemColor(int index) {
  using namespace platform::ui;
  switch (index) {
    case COLOR_WINDOW: case COLOR_HIGHLIGHTTEXT: case COLOR_BTNHIGHLIGHT: case COLOR_CAPTIONTEXT: return 0xFFFFFF;
    case COLOR_SCROLLBAR: case COLOR_MENU: case COLOR_BTNFACE: case COLOR_3DLIGHT: case COLOR_STATIC:
      return RGB(0xC0, 0xC0, 0xC0);
    case COLOR_BTNSHADOW: case COLOR_GRAYTEXT: case COLOR_INACTIVECAPTION: return RGB(0x80, 0x80, 0x80);
    case COLOR_HIGHLIGHT: case COLOR_ACTIVECAPTION: return RGB(0, 0, 0x80);
    case COLOR_BACKGROUND: return RGB(0, 0x80, 0x80);
    default: return 0;  // frames, texts, dark shadows
  }
}

void connectWindowSystem() {
  gdi::setWindowAreas(&areas());
  ui::setDcProvider(&contexts());
  gdi::ScreenSetting s = gdi::screenSetting();
  ui::setScreenSize(s.width, s.height);  // and the work area between the bars
}

void disconnectWindowSystem() {
  ui::setDcProvider(nullptr);
  gdi::setWindowAreas(nullptr);
}

void WindowSystemInput::pen(PenAction action, int x, int y, bool) {
  // The window system tells double taps by their timing itself.
  switch (action) {
    case PenAction::Down: ui::input::penDown(x, y); break;
    case PenAction::Move: ui::input::penMove(x, y); break;
    case PenAction::Up: ui::input::penUp(x, y); break;
  }
}

void WindowSystemInput::key(UINT vk, bool down, bool) {
  if (down) {
    ui::input::keyDown(BYTE(vk));
  } else {
    ui::input::keyUp(BYTE(vk));
  }
}

void WindowSystemInput::character(char16_t c) { ui::input::character(c); }

void WindowSystemInput::close() {
  // The message is posted, so this returns without waiting for the window to react; with no
  // foreground window nothing happens.
  if (HWND w = ui::GetForegroundWindow()) ui::PostMessageW(w, ui::WM_CLOSE, 0, 0);
}

}  // namespace platform::display
