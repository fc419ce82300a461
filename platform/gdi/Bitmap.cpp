#include "platform/gdi/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

bool Bitmap::supportedDepth(int bpp) { return bpp == 1 || bpp == 16 || bpp == 24 || bpp == 32; }

std::shared_ptr<Bitmap> Bitmap::create(int width, int height, int bpp) {
  if (!supportedDepth(bpp) || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      int64_t(width) * height > kMaxPixels)
    return nullptr;
  return std::make_shared<Bitmap>(width, height, bpp);
}

Bitmap::Bitmap(int width, int height, int bpp)
    : width_(width), height_(height), bpp_(bpp), stride_(((width * bpp + 15) / 16) * 2),
      bytes_(size_t(stride_) * height, 0) {}

uint32_t Bitmap::raw(int x, int y) const {
  const uint8_t* r = row(y);
  switch (bpp_) {
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case 16: return uint32_t(r[2 * x]) | uint32_t(r[2 * x + 1]) << 8;
    case 24: return uint32_t(r[3 * x]) | uint32_t(r[3 * x + 1]) << 8 | uint32_t(r[3 * x + 2]) << 16;
    default:
      return uint32_t(r[4 * x]) | uint32_t(r[4 * x + 1]) << 8 | uint32_t(r[4 * x + 2]) << 16 |
             uint32_t(r[4 * x + 3]) << 24;
  }
}

void Bitmap::setRaw(int x, int y, uint32_t v) {
  uint8_t* r = row(y);
  switch (bpp_) {
    case 1: {
      uint8_t bit = uint8_t(0x80 >> (x & 7));
      r[x >> 3] = (v & 1) ? (r[x >> 3] | bit) : (r[x >> 3] & ~bit);
      break;
    }
    case 16:
      r[2 * x] = uint8_t(v);
      r[2 * x + 1] = uint8_t(v >> 8);
      break;
    case 24:
      r[3 * x] = uint8_t(v);
      r[3 * x + 1] = uint8_t(v >> 8);
      r[3 * x + 2] = uint8_t(v >> 16);
      break;
    default:
      for (int i = 0; i < 4; ++i) r[4 * x + i] = uint8_t(v >> (8 * i));
  }
}

uint32_t Bitmap::toRaw(COLORREF c) const {
  uint32_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  switch (bpp_) {
    case 1: return (r * 299 + g * 587 + b * 114) / 1000 >= 128 ? 1 : 0;
    case 16: return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    default: return r << 16 | g << 8 | b;  // 0x00RRGGBB, stored blue first
  }
}

COLORREF Bitmap::toColor(uint32_t v) const {
  switch (bpp_) {
    case 1: return (v & 1) ? 0xFFFFFF : 0;
    case 16: return RGB(BYTE(((v >> 11) & 0x1F) << 3), BYTE(((v >> 5) & 0x3F) << 2), BYTE((v & 0x1F) << 3));
    default: return RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v));
  }
}

void Bitmap::fillSpan(int y, int x0, int x1, uint32_t v) {
  if (x1 <= x0) return;
  if (bpp_ == 1) {
    for (int x = x0; x < x1; ++x) setRaw(x, y, v);
    return;
  }
  // One pixel written, then its bytes doubled until the span is full.
  const size_t size = size_t(bpp_ / 8);
  setRaw(x0, y, v);
  uint8_t* start = row(y) + size * x0;
  const size_t total = size * (x1 - x0);
  for (size_t done = size; done < total; done += std::min(done, total - done))
    std::memcpy(start + done, start, std::min(done, total - done));
}

void Bitmap::fill(uint32_t v) {
  for (int y = 0; y < height_; ++y) fillSpan(y, 0, width_, v);
}

}  // namespace platform::gdi
