// Pixel storage of one bitmap (the screen, a memory bitmap, a DIB section) in the
// device's formats: 1 bit (monochrome, or two colours of a table), 2, 4 and 8 bits
// with a colour table, 16 bits with colour masks (RGB 565 unless given others), 24
// and 32 bits. Raw pixel values are what raster operations work on; colours are
// 0x00BBGGRR.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DeviceTypes.h"

namespace platform::gdi {

// How one raw pixel value turns into a colour: a colour table for up to 8 bits
// (empty: monochrome, 1 bit only), red, green and blue masks for 16 and 32 bits.
struct PixelLayout {
  int bitsPerPixel = 16;
  std::vector<COLORREF> palette;
  std::array<uint32_t, 3> masks{};  // red, green, blue; zero: the depth's default
  bool operator==(const PixelLayout&) const = default;
};

class Bitmap {
 public:
  // Largest side and pixel count a bitmap may have; larger requests fail cleanly.
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t(1) << 26;

  // Device-dependent bitmaps: 1 (monochrome), 16 (565), 24 or 32 bits, rows top-down
  // padded to 2 bytes. nullptr for an unsupported depth or a size that is not
  // positive or too large.
  static std::shared_ptr<Bitmap> create(int width, int height, int bitsPerPixel);
  static bool supportedDepth(int bitsPerPixel);
  // Device-independent layouts: rows padded to 4 bytes, bottom-up unless topDown.
  // Depths up to 8 need a table of at most 2^depth colours (1 bit also none: then
  // monochrome); 16 and 32 bits take masks (zero: 565 and 888).
  static std::shared_ptr<Bitmap> createDib(int width, int height, PixelLayout layout, bool topDown = false);

  Bitmap(int width, int height, PixelLayout layout, int rowAlign, bool bottomUp);
  Bitmap(int width, int height, int bitsPerPixel) : Bitmap(width, height, PixelLayout{bitsPerPixel, {}, {}}, 2, false) {}

  int width() const { return width_; }
  int height() const { return height_; }
  int bitsPerPixel() const { return layout_.bitsPerPixel; }
  const PixelLayout& layout() const { return layout_; }
  // Monochrome: 1 bit without a colour table; its 0 and 1 stand for the text and
  // background colours when it is copied into colour.
  bool monochrome() const { return layout_.bitsPerPixel == 1 && layout_.palette.empty(); }
  // Bytes per row: padded to 2 for device bitmaps, to 4 for DIBs.
  int stride() const { return stride_; }
  bool bottomUp() const { return bottomUp_; }
  uint8_t* row(int y) { return bytes_.data() + size_t(bottomUp_ ? height_ - 1 - y : y) * stride_; }
  const uint8_t* row(int y) const { return bytes_.data() + size_t(bottomUp_ ? height_ - 1 - y : y) * stride_; }
  // All rows in storage order (a DIB's bits).
  uint8_t* bits() { return bytes_.data(); }
  const uint8_t* bits() const { return bytes_.data(); }
  size_t byteSize() const { return bytes_.size(); }

  // Raw access; coordinates must be inside.
  uint32_t raw(int x, int y) const;
  void setRaw(int x, int y, uint32_t value);
  // Pixels x0 .. x1 - 1 of row y set to one raw value; the span must be inside.
  void fillSpan(int y, int x0, int x1, uint32_t value);
  // All bits of one raw pixel.
  uint32_t rawMask() const { return bitsPerPixel() == 32 ? 0xFFFFFFFFu : (1u << bitsPerPixel()) - 1; }

  // Colour conversion for this format. Masked formats keep the top bits of each
  // channel and report them back shifted up (565: r5 << 3, g6 << 2, b5 << 3), as the
  // device's 16-bit display does; tables give the nearest entry; monochrome maps
  // light colours (luma >= 128) to 1 (white) and dark ones to 0 (black).
  uint32_t toRaw(COLORREF color) const;
  COLORREF toColor(uint32_t raw) const;

  COLORREF pixel(int x, int y) const { return toColor(raw(x, y)); }
  void fill(uint32_t raw);

 private:
  struct Channel {
    int shift = 0, bits = 0;
  };
  int width_;
  int height_;
  PixelLayout layout_;
  int stride_;
  bool bottomUp_;
  std::array<Channel, 3> channels_{};
  bool is565_ = false;  // the screen's format, converted without the general masks
  std::vector<uint8_t> bytes_;
};

// 0x00BBGGRR helpers.
inline constexpr BYTE GetRValue(COLORREF c) { return BYTE(c); }
inline constexpr BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
inline constexpr BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }

}  // namespace platform::gdi
