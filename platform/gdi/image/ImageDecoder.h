// The image decoder: reads an image file through a read function, decodes it and
// makes a bitmap of the wanted depth, scaled and fitted into maximum sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/DeviceTypes.h"
#include "platform/gdi/image/Picture.h"

namespace platform::gdi {

struct DecompressImageInfo {
  // Fills up to `size` bytes, returns how many (0 at the end or without a file).
  std::function<size_t(uint8_t* buffer, size_t size)> read;
  size_t bufferSize = 1024;  // bytes asked for per read
  int bitsPerPixel = 16;     // of the bitmap made; 16, 24 or 32 (others: 16)
  // Percent of the picture's size (0: 100); then shrunk, keeping its proportions,
  // until it is at most maxWidth by maxHeight (0: no limit on that side).
  int scale = 0;
  int maxWidth = 0;
  int maxHeight = 0;
};

// Largest file the decoder reads.
inline constexpr size_t kMaxImageFileBytes = size_t(64) << 20;

// The bitmap, or 0 when the file is not a picture the decoder reads.
HBITMAP DecompressImageIndirect(const DecompressImageInfo& info);

// The size a picture of width by height is made at.
SIZE decodedSize(int width, int height, int scale, int maxWidth, int maxHeight);

}  // namespace platform::gdi
