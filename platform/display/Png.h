// PNG files of bitmaps (screenshots).
#pragma once

#include <string>

#include "platform/gdi/Bitmap.h"

namespace platform::display {

// RGB, 8 bits a channel, colours as GetPixel reports them. False when not written.
bool writePng(const std::string& path, const gdi::Bitmap& bitmap);

}  // namespace platform::display
