// Invalid areas and painting. Windows clip their children and their siblings, as on
// the device, so invalidating a window never invalidates its children.
//
// The drawing contexts come from the graphics layer through a DcProvider; without
// one, BeginPaint gives a context of 0 and the paint bookkeeping still works.
#pragma once

#include "platform/ui/Rects.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui {

class DcProvider {
 public:
  virtual ~DcProvider() = default;
  // A context on the window's client area; for painting, clipped to paintRect
  // (client coordinates) as well as to what of the window is visible.
  virtual HDC windowDC(HWND hwnd, bool forPaint, const RECT& paintRect) = 0;
  virtual void releaseDC(HWND hwnd, HDC hdc) = 0;
  // Fills with a class background brush: a brush handle, or a system colour index + 1.
  virtual void fillBackground(HDC hdc, const RECT& rect, HBRUSH brush) = 0;
};

void setDcProvider(DcProvider* provider);
DcProvider* dcProvider();

// hwnd 0 invalidates every window; a null rect the whole client area.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Paints the window and its children now if they have invalid areas.
BOOL UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// The parts of the screen where the window (or only its client area) shows: inside
// its ancestors' client areas, outside its visible children, the siblings above it
// and above each ancestor, and the top-level windows above its own. Empty for a
// hidden window.
Region visibleRegion(HWND hwnd, bool clientOnly);

}  // namespace platform::ui
