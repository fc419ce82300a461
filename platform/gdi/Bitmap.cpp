/*
 * Keeps pixels as packed rows in one byte vector and converts between raw values and colours. The
 * two factories vet size and layout and give nullptr on refusal; the constructor then derives the
 * stride, channel positions and 565 flag that the later calls rely on. Single pixels and spans
 * find their row through row(), which hides whether storage runs top-down or bottom-up. Masks and
 * tables are brought to one form on the way in, because block transfers skip conversion when two
 * layouts compare equal.
 */
#include "platform/gdi/Bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::gdi {

namespace {

// Both limits matter: 16384 x 4096 is exactly 2^26 pixels and passes, while 16384 x 16384 has
// legal sides but too many pixels.
bool sizeFits(int width, int height) {
  return width > 0 && height > 0 && width <= Bitmap::kMaxSide && height <= Bitmap::kMaxSide &&
         int64_t(width) * height <= Bitmap::kMaxPixels;
}

std::array<uint32_t, 3> defaultMasks(int bpp) {
  if (bpp == 16) return {0xF800, 0x07E0, 0x001F};
  if (bpp == 24 || bpp == 32) return {0xFF0000, 0x00FF00, 0x0000FF};
  return {0, 0, 0};
}

}  // namespace

// Depths 2, 4 and 8 are left out because create() passes no colour table, which they need.
bool Bitmap::supportedDepth(int bpp) { return bpp == 1 || bpp == 16 || bpp == 24 || bpp == 32; }

std::shared_ptr<Bitmap> Bitmap::create(int width, int height, int bpp) {
  if (!supportedDepth(bpp) || !sizeFits(width, height)) return nullptr;
  return std::make_shared<Bitmap>(width, height, bpp);
}

std::shared_ptr<Bitmap> Bitmap::createDib(int width, int height, PixelLayout layout, bool topDown) {
  const int bpp = layout.bitsPerPixel;
  if (!sizeFits(width, height)) return nullptr;
  switch (bpp) {
    case 1: case 2: case 4: case 8:
      // Without a table only 1 bit has a meaning, monochrome. Masks are cleared since they play no
      // part here but would still count when layouts are compared.
      if (layout.palette.size() > (size_t(1) << bpp) || (bpp != 1 && layout.palette.empty())) return nullptr;
      layout.masks = {};
      break;
    case 16: case 32:
      layout.palette.clear();
      if (layout.masks == std::array<uint32_t, 3>{}) layout.masks = defaultMasks(bpp);
      // Runs after the defaults are filled in, so it refuses a partly zero set such as {0xF800, 0,
      // 0x1F}, and 16-bit masks reaching beyond the pixel.
      for (uint32_t m : layout.masks)
        if (m == 0 || (bpp == 16 && m > 0xFFFF)) return nullptr;
      break;
    case 24:
      layout.palette.clear();
      layout.masks = defaultMasks(24);
      break;
    default: return nullptr;
  }
  return std::make_shared<Bitmap>(width, height, std::move(layout), 4, !topDown);
}

Bitmap::Bitmap(int width, int height, PixelLayout layout, int rowAlign, bool bottomUp)
    : width_(width), height_(height), layout_(std::move(layout)), bottomUp_(bottomUp) {
  const int bpp = layout_.bitsPerPixel;
  const int alignBits = rowAlign * 8;
  // Rounds the row's bits up to whole alignment units: 17 pixels of 1 bit at 2-byte alignment give
  // (17 + 15) / 16 = 2 units, so 4 bytes.
  stride_ = int(((int64_t(width) * bpp + alignBits - 1) / alignBits) * rowAlign);
  if (bpp >= 16 && layout_.masks == std::array<uint32_t, 3>{}) layout_.masks = defaultMasks(bpp);
  // Mask 0x07E0 gives shift 5 and 6 bits. Zero masks are skipped, as shifting a 32-bit value by 32
  // is undefined; table depths keep empty channels.
  for (size_t i = 0; i < 3; ++i) {
    uint32_t m = layout_.masks[i];
    if (m) channels_[i] = {std::countr_zero(m), std::popcount(m >> std::countr_zero(m))};
  }
  is565_ = bpp == 16 && layout_.masks == defaultMasks(16);
  bytes_.assign(size_t(stride_) * height, 0);
}

// Below 8 bits the leftmost pixel sits in the highest bits of its byte: at 1 bit, x = 10 is bit 5
// of byte 1. Wider pixels are assembled low byte first, whatever the host's byte order.
uint32_t Bitmap::raw(int x, int y) const {
  const uint8_t* r = row(y);
  switch (bitsPerPixel()) {
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case 2: return (r[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 4: return (r[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8: return r[x];
    case 16: return uint32_t(r[2 * x]) | uint32_t(r[2 * x + 1]) << 8;
    case 24: return uint32_t(r[3 * x]) | uint32_t(r[3 * x + 1]) << 8 | uint32_t(r[3 * x + 2]) << 16;
    default:
      return uint32_t(r[4 * x]) | uint32_t(r[4 * x + 1]) << 8 | uint32_t(r[4 * x + 2]) << 16 |
             uint32_t(r[4 * x + 3]) << 24;
  }
}

void Bitmap::setRaw(int x, int y, uint32_t v) {
  uint8_t* r = row(y);
  const int bpp = bitsPerPixel();
  switch (bpp) {
    case 1: case 2: case 4: {
      const int perByte = 8 / bpp;
      // For 2 bits and x = 5: four pixels per byte, shift (4 - 1 - 1) * 2 = 4, mask 0x30 in byte
      // 1. The mask keeps the neighbouring pixels and cuts off excess bits of v.
      const int shift = (perByte - 1 - x % perByte) * bpp;
      const uint8_t mask = uint8_t(((1u << bpp) - 1) << shift);
      uint8_t& byte = r[x / perByte];
      byte = uint8_t((byte & ~mask) | ((v << shift) & mask));
      break;
    }
    case 8: r[x] = uint8_t(v); break;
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
  const uint32_t rgb[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
  // Loses the low bits: 0xFF8040 becomes 0x441F, which toColor() turns back into 0xF88040.
  if (is565_) return (rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | (rgb[2] >> 3);
  if (bitsPerPixel() <= 8) {
    // Integer luma in thousandths: pure green gives 149 and becomes 1, pure red gives 76 and
    // becomes 0.
    if (monochrome()) return (rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114) / 1000 >= 128 ? 1 : 0;
    uint32_t best = 0;
    int64_t bestDistance = INT64_MAX;
    for (size_t i = 0; i < layout_.palette.size(); ++i) {
      COLORREF p = layout_.palette[i];
      int64_t dr = int(GetRValue(p)) - int(rgb[0]), dg = int(GetGValue(p)) - int(rgb[1]),
              db = int(GetBValue(p)) - int(rgb[2]);
      int64_t d = dr * dr + dg * dg + db * db;
      // Strictly less, so the lowest index wins among equally near entries.
      if (d < bestDistance) {
        bestDistance = d;
        best = uint32_t(i);
        if (d == 0) break;
      }
    }
    return best;
  }
  uint32_t out = 0;
  for (size_t i = 0; i < 3; ++i) {
    const Channel& ch = channels_[i];
    // Narrow channels drop low bits; channels wider than 8 bits are filled from the top, so 255 in
    // 10 bits becomes 1020.
    uint32_t v = ch.bits <= 8 ? rgb[i] >> (8 - ch.bits) : rgb[i] << (ch.bits - 8);
    out |= v << ch.shift;
  }
  return out;
}

COLORREF Bitmap::toColor(uint32_t v) const {
  if (is565_) return RGB(BYTE(((v >> 11) & 0x1F) << 3), BYTE(((v >> 5) & 0x3F) << 2), BYTE((v & 0x1F) << 3));
  if (bitsPerPixel() <= 8) {
    if (monochrome()) return (v & 1) ? 0xFFFFFF : 0;
    // An index beyond a short table reads as black.
    return v < layout_.palette.size() ? layout_.palette[v] & 0xFFFFFF : 0;
  }
  BYTE rgb[3];
  for (size_t i = 0; i < 3; ++i) {
    const Channel& ch = channels_[i];
    // A 32-bit channel needs its own case because 1u << 32 is undefined.
    uint32_t part = ch.bits >= 32 ? v : (v >> ch.shift) & ((1u << ch.bits) - 1);
    rgb[i] = BYTE(ch.bits <= 8 ? part << (8 - ch.bits) : part >> (ch.bits - 8));
  }
  return RGB(rgb[0], rgb[1], rgb[2]);
}

void Bitmap::fillSpan(int y, int x0, int x1, uint32_t v) {
  if (x1 <= x0) return;
  if (bitsPerPixel() < 8) {
    for (int x = x0; x < x1; ++x) setRaw(x, y, v);
    return;
  }
  // One pixel written, then its bytes doubled until the span is full.
  const size_t size = size_t(bitsPerPixel() / 8);
  // The empty-span return above must come first, since this writes a pixel unconditionally. Five
  // 16-bit pixels then grow from 2 to 4, 8 and 10 bytes; source and destination never overlap, as
  // each copy is at most what is already done.
  setRaw(x0, y, v);
  uint8_t* start = row(y) + size * x0;
  const size_t total = size * (x1 - x0);
  for (size_t done = size; done < total; done += std::min(done, total - done))
    std::memcpy(start + done, start, std::min(done, total - done));
}

void Bitmap::fill(uint32_t v) {
  // Goes row by row, so padding bytes at row ends stay as they are.
  for (int y = 0; y < height_; ++y) fillSpan(y, 0, width_, v);
}

}  // namespace platform::gdi
