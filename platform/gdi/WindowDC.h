// Device contexts on windows. The window system tells the graphics core where a
// window is on the screen and which parts of it are not covered (WindowAreas); a
// window context draws on the screen there, with its origin at the window's corner.
#pragma once

#include <optional>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

struct WindowArea {
  POINT origin;               // screen position of the area's top-left corner
  std::vector<RECT> visible;  // screen rectangles of the area that are not covered
};

// Implemented by the window system (platform/ui). Called without the graphics lock,
// from any thread.
class WindowAreas {
 public:
  virtual ~WindowAreas() = default;
  // The client area or the whole window; nullopt when hwnd names no window.
  virtual std::optional<WindowArea> clientArea(HWND hwnd) = 0;
  virtual std::optional<WindowArea> windowArea(HWND hwnd) = 0;
  // Changes whenever any window moves, resizes, shows, hides or changes z-order; a
  // window context whose serial is out of date asks for its area again.
  virtual uint32_t layoutSerial() { return 0; }
};

// Installs the window system's answers (nullptr: only the screen context works).
void setWindowAreas(WindowAreas* areas);

// hwnd 0: the whole screen.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);  // 1 when released

// For the window system's BeginPaint and EndPaint: a client-area context clipped
// further to the update rectangle (client coordinates), and its release.
HDC createPaintDC(HWND hwnd, const RECT& update);
BOOL releasePaintDC(HWND hwnd, HDC hdc);

// Internal: brings a window context's place and visible parts up to date before it
// draws (call without the graphics lock).
void refreshWindowDC(HDC hdc);

}  // namespace platform::gdi
