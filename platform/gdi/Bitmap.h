// Pixel storage of one bitmap (the screen, a memory bitmap, later a DIB section) in
// the device's formats: 1 bit (monochrome), 16 bits (RGB 565), 24 and 32 bits.
// Raw pixel values are what raster operations work on; colours are 0x00BBGGRR.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DeviceTypes.h"

namespace platform::gdi {

class Bitmap {
 public:
  // Largest side and pixel count a bitmap may have; larger requests fail cleanly.
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t(1) << 26;

  // nullptr for an unsupported depth or a size that is not positive or too large.
  static std::shared_ptr<Bitmap> create(int width, int height, int bitsPerPixel);
  static bool supportedDepth(int bitsPerPixel);

  Bitmap(int width, int height, int bitsPerPixel);

  int width() const { return width_; }
  int height() const { return height_; }
  int bitsPerPixel() const { return bpp_; }
  // Bytes per row, padded to an even count as the device's BITMAP reports it.
  int stride() const { return stride_; }
  uint8_t* row(int y) { return bytes_.data() + size_t(y) * stride_; }
  const uint8_t* row(int y) const { return bytes_.data() + size_t(y) * stride_; }

  // Raw access; coordinates must be inside.
  uint32_t raw(int x, int y) const;
  void setRaw(int x, int y, uint32_t value);
  // Pixels x0 .. x1 - 1 of row y set to one raw value; the span must be inside.
  void fillSpan(int y, int x0, int x1, uint32_t value);
  // All bits of one raw pixel.
  uint32_t rawMask() const { return bpp_ == 32 ? 0xFFFFFFFFu : (1u << bpp_) - 1; }

  // Colour conversion for this format. 16 bits keep 5/6/5 bits and report them back
  // shifted left (r5 << 3, g6 << 2, b5 << 3), as the device's 16-bit display does;
  // 1 bit maps light colours (luma >= 128) to 1 (white) and dark ones to 0 (black).
  uint32_t toRaw(COLORREF color) const;
  COLORREF toColor(uint32_t raw) const;

  COLORREF pixel(int x, int y) const { return toColor(raw(x, y)); }
  void fill(uint32_t raw);

 private:
  int width_;
  int height_;
  int bpp_;
  int stride_;
  std::vector<uint8_t> bytes_;
};

// 0x00BBGGRR helpers.
inline constexpr BYTE GetRValue(COLORREF c) { return BYTE(c); }
inline constexpr BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
inline constexpr BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }

}  // namespace platform::gdi
