// The graphics state that drawing builtins share: pen, brush, colours, background
// mode and font description. One per runtime, made on first use; a new pen or brush
// deletes the one it replaces, and the last ones go with the runtime.
#pragma once

#include "platform/gdi/Gdi.h"

namespace interaction {

struct GraphicsState {
  GraphicsState();
  ~GraphicsState();
  GraphicsState(const GraphicsState&) = delete;
  GraphicsState& operator=(const GraphicsState&) = delete;

  // 0: the context's own pen (solid, one pixel, black).
  platform::HPEN pen = 0;
  platform::HBRUSH brush = 0;  // a solid white brush at first
  platform::COLORREF textColor = 0;
  platform::COLORREF bkColor = 0xFFFFFF;
  platform::COLORREF pixelColor = 0;
  int bkMode = platform::gdi::OPAQUE;
  // Kept as a description; a font is made from it only while drawing.
  platform::gdi::LOGFONTW font;
};

// Three ints red, green and blue, each cut to 8 bits.
platform::COLORREF colorOf(int32_t r, int32_t g, int32_t b);

}  // namespace interaction
