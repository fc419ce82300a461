// PNG files of bitmaps (screenshots), and reading them back (tests, tools).
#pragma once

#include <optional>
#include <string>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/image/Picture.h"

namespace platform::display {

// RGB, 8 bits a channel, colours as GetPixel reports them. False when not written.
bool writePng(const std::string& path, const gdi::Bitmap& bitmap);
// A PNG file of the host; nullopt when it cannot be read or decoded.
std::optional<gdi::Picture> readPng(const std::string& path);

}  // namespace platform::display
