// Copies a rectangle of the screen bitmap into a 0x00RRGGBB buffer (what both
// displays show), colours as GetPixel reports them.
#pragma once

#include "platform/gdi/Screen.h"

namespace platform::display {

// out points at the buffer pixel for r's top-left corner; pitch is in pixels.
void copyToXrgb(const gdi::Bitmap& screen, const RECT& r, uint32_t* out, int pitch);

}  // namespace platform::display
