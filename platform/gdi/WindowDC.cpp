/*
 * Makes, releases and refreshes device contexts that draw on the screen bitmap at a window's
 * place. The installed WindowAreas supplies an origin and the visible rectangles, and makeWindowDC
 * stores them in the context in screen coordinates, together with the layout serial they belong
 * to. refreshWindowDC later compares that serial with the current one and fetches the area again
 * when they differ. WindowAreas is called before the graphics lock is taken or after it is
 * dropped, so the two locks are not nested here.
 */
#include "platform/gdi/WindowDC.h"

#include <atomic>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/Screen.h"

namespace platform::gdi {

namespace {

std::atomic<WindowAreas*> installedAreas{nullptr};

enum class AreaKind { Client, Window };

std::optional<WindowArea> areaOf(WindowAreas& areas, HWND hwnd, AreaKind kind) {
  return kind == AreaKind::Client ? areas.clientArea(hwnd) : areas.windowArea(hwnd);
}

HDC makeWindowDC(HWND hwnd, AreaKind kind, const RECT* update) {
  std::optional<WindowArea> area;
  uint32_t serial = 0;
  if (hwnd != 0) {
    WindowAreas* areas = installedAreas.load();
    if (!areas) return 0;
    // The serial is read before the area. If the layout changes between the two calls, the context
    // holds an outdated serial and the next refresh asks again.
    serial = areas->layoutSerial();
    area = areaOf(*areas, hwnd, kind);
    if (!area) return 0;
  }
  GdiLock lock(gdiMutex());
  auto dc = std::make_shared<DeviceContext>();
  dc->isWindow = true;
  dc->hwnd = hwnd;
  dc->paintContext = update != nullptr;
  dc->wholeWindow = kind == AreaKind::Window;
  dc->layoutSerial = serial;
  dc->target = screenBitmap();
  if (area) {
    dc->origin = area->origin;
    dc->visible = std::move(area->visible);
  } else {
    dc->visible = {{0, 0, dc->target->width(), dc->target->height()}};
  }
  // An update rectangle of {10, 10, 50, 30} in a client area at (100, 200) becomes the screen clip
  // {110, 210, 150, 230}.
  if (update) dc->clip = offsetRect(*update, dc->origin.x, dc->origin.y);
  selectInto(*dc, stockObject(BLACK_PEN), findObject(stockObject(BLACK_PEN)));
  selectInto(*dc, stockObject(WHITE_BRUSH), findObject(stockObject(WHITE_BRUSH)));
  selectInto(*dc, stockObject(SYSTEM_FONT), findObject(stockObject(SYSTEM_FONT)));
  HDC handle = addObject(dc);
  if (!handle) deselectAll(*dc);
  return handle;
}

BOOL release(HWND hwnd, HDC hdc, bool paint) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  // The paint flag must match the way the context was made, so ReleaseDC refuses a paint context
  // and releasePaintDC refuses an ordinary one. The window must match too.
  if (!dc || !dc->isWindow || dc->paintContext != paint || dc->hwnd != hwnd) return 0;
  deselectAll(*dc);
  removeObject(hdc);
  return 1;
}

}  // namespace

void setWindowAreas(WindowAreas* areas) { installedAreas.store(areas); }

void refreshWindowDC(HDC hdc) {
  WindowAreas* areas = installedAreas.load();
  if (!areas) return;
  HWND hwnd;
  AreaKind kind;
  {
    GdiLock lock(gdiMutex());
    auto dc = findDC(hdc);
    if (!dc || !dc->isWindow || dc->hwnd == 0 || dc->layoutSerial == areas->layoutSerial()) return;
    hwnd = dc->hwnd;
    kind = dc->wholeWindow ? AreaKind::Window : AreaKind::Client;
  }
  // Asked without the graphics lock: the window system may be busy drawing itself.
  uint32_t serial = areas->layoutSerial();
  std::optional<WindowArea> area = areaOf(*areas, hwnd, kind);
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  // The lock was dropped while the area was fetched, so the handle has to be looked up again; the
  // context may have been released meanwhile.
  if (!dc) return;
  dc->layoutSerial = serial;
  if (!area) {
    dc->visible.clear();  // the window is gone: nothing more is drawn
    return;
  }
  // The context's own clip moves with the window.
  if (dc->clip) dc->clip = offsetRect(*dc->clip, area->origin.x - dc->origin.x, area->origin.y - dc->origin.y);
  // Replaced only after the clip has been shifted, because the shift is the new origin minus the
  // old one.
  dc->origin = area->origin;
  dc->visible = std::move(area->visible);
}

HDC GetDC(HWND hwnd) { return makeWindowDC(hwnd, AreaKind::Client, nullptr); }
HDC GetWindowDC(HWND hwnd) { return makeWindowDC(hwnd, AreaKind::Window, nullptr); }
int ReleaseDC(HWND hwnd, HDC hdc) { return release(hwnd, hdc, false); }

HDC createPaintDC(HWND hwnd, const RECT& update) { return makeWindowDC(hwnd, AreaKind::Client, &update); }
BOOL releasePaintDC(HWND hwnd, HDC hdc) { return release(hwnd, hdc, true); }

}  // namespace platform::gdi
