/*
 * Gives the drawing state its starting brush and font, and frees the pen and brush it owns.
 */
#include "builtins/interaction/graphics/GraphicsState.h"

namespace interaction {

namespace gdi = platform::gdi;

GraphicsState::GraphicsState() {
  brush = gdi::CreateSolidBrush(0xFFFFFF);
  gdi::GetObjectW(gdi::GetStockObject(gdi::SYSTEM_FONT), sizeof font, &font);
}

GraphicsState::~GraphicsState() {
  if (pen) gdi::DeleteObject(pen);
  if (brush) gdi::DeleteObject(brush);
}

// The casts wrap rather than clamp: 256 gives 0 and -1 gives 255.
platform::COLORREF colorOf(int32_t r, int32_t g, int32_t b) {
  return platform::RGB(platform::BYTE(r), platform::BYTE(g), platform::BYTE(b));
}

}  // namespace interaction
