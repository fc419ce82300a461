// A rectangle of the window as the bytes of a bitmap file: file header, information
// header, colour table or masks, and bottom-up rows padded to 4 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/DeviceTypes.h"

namespace interaction {

// Empty when the rectangle cannot be copied (a size that is not positive or too big).
std::vector<uint8_t> saveWindowRect(platform::HDC window, int x, int y, int width, int height);

}  // namespace interaction
