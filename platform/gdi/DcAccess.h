// Runs a piece of drawing or state code on a valid context under the graphics lock.
#pragma once

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/WindowDC.h"

namespace platform::gdi {

template <class Result, class Fn>
Result withDC(HDC hdc, Result failure, Fn&& fn) {
  refreshWindowDC(hdc);
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc || !dc->target) return failure;
  return fn(*dc);
}

}  // namespace platform::gdi
