// The screen-sized backing bitmap as the drawing builtins see it: a memory context
// that mirrors what they draw into the main window while mirroring is on, and from
// which the host repaints the window. The host creates and owns the bitmap.
#pragma once

#include <atomic>

#include "platform/DeviceTypes.h"

namespace interaction {

struct Backing {
  // The memory context with the bitmap selected, screen size, pixel (x, y) = client
  // pixel (x, y); 0 when there is none (no drawing into it, no repaint from it).
  platform::HDC dc = 0;
  // 1: drawing goes to the backing as well, and WM_PAINT copies it into the window.
  std::atomic<int> mirroring{1};
};

}  // namespace interaction
