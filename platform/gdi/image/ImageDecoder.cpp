/*
 * Turns the bytes delivered by a read callback into a bitmap object. The whole file is collected
 * in memory, decodePicture makes a Picture from it, decodedSize works out the target size, and the
 * pixels are resampled into a new Bitmap. The graphics lock is taken only for entering the
 * finished object.
 */
#include "platform/gdi/image/ImageDecoder.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gdi/GdiObjects.h"

namespace platform::gdi {

SIZE decodedSize(int width, int height, int scale, int maxWidth, int maxHeight) {
  int64_t w = width, h = height;
  if (scale > 0) {
    w = std::max<int64_t>(1, w * scale / 100);
    h = std::max<int64_t>(1, h * scale / 100);
  }
  // Fitting keeps the proportions: the side that overflows most sets the factor.
  if (maxWidth > 0 && w > maxWidth) {
    // The height is computed while w still holds the old width. A 400 by 300 picture limited to
    // 200 by 100 first becomes 200 by 150, then 133 by 100.
    h = std::max<int64_t>(1, h * maxWidth / w);
    w = maxWidth;
  }
  if (maxHeight > 0 && h > maxHeight) {
    w = std::max<int64_t>(1, w * maxHeight / h);
    h = maxHeight;
  }
  return {LONG(std::min<int64_t>(w, INT32_MAX)), LONG(std::min<int64_t>(h, INT32_MAX))};
}

HBITMAP DecompressImageIndirect(const DecompressImageInfo& info) {
  if (!info.read) return 0;
  std::vector<uint8_t> file;
  const size_t chunk = std::clamp<size_t>(info.bufferSize, 1, size_t(1) << 20);
  for (;;) {
    if (file.size() >= kMaxImageFileBytes) return 0;
    const size_t at = file.size();
    file.resize(at + chunk);
    // A callback that reports more than it was asked for is held to the chunk, so the resize below
    // keeps only bytes inside the buffer.
    const size_t n = std::min(info.read(file.data() + at, chunk), chunk);
    file.resize(at + n);
    if (n == 0) break;
  }
  std::optional<Picture> picture = decodePicture(file);
  if (!picture) return 0;
  const SIZE size = decodedSize(picture->width, picture->height, info.scale, info.maxWidth, info.maxHeight);
  const int bpp = info.bitsPerPixel == 24 || info.bitsPerPixel == 32 ? info.bitsPerPixel : 16;
  auto bitmap = Bitmap::create(size.cx, size.cy, bpp);
  if (!bitmap) return 0;
  // Nearest pixel of the picture for each pixel of the bitmap.
  for (int y = 0; y < size.cy; ++y) {
    // Samples at the middle of each target pixel: shrinking 4 rows to 2 takes rows 1 and 3.
    const int sy = int((2 * int64_t(y) + 1) * picture->height / (2 * int64_t(size.cy)));
    for (int x = 0; x < size.cx; ++x) {
      const int sx = int((2 * int64_t(x) + 1) * picture->width / (2 * int64_t(size.cx)));
      bitmap->setRaw(x, y, bitmap->toRaw(picture->at(sx, sy)));
    }
  }
  GdiLock lock(gdiMutex());
  return addObject(std::make_shared<BitmapObject>(std::move(bitmap)));
}

}  // namespace platform::gdi
