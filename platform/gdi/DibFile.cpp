// Information headers, colour tables and bitmap files.
#include "platform/gdi/Dib.h"

#include <algorithm>
#include <cstring>


namespace platform::gdi {

namespace {

uint32_t u16(std::span<const uint8_t> b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t u32(std::span<const uint8_t> b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

constexpr size_t kFileHeader = 14;

// RLE8 and RLE4 pixels into an 8- or 4-bit bottom-up bitmap; pixels that the
// stream places outside the bitmap are dropped, pixels it skips stay 0.
bool decodeRle(std::span<const uint8_t> in, Bitmap& out, bool four) {
  int x = 0, y = 0;  // y counts rows from the bottom
  size_t i = 0;
  auto put = [&](uint32_t index) {
    if (x < out.width() && y < out.height()) out.setRaw(x, out.height() - 1 - y, index);
    ++x;
  };
  while (i + 1 < in.size()) {
    const uint8_t count = in[i], value = in[i + 1];
    i += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k) put(four ? (k % 2 ? value & 0xF : value >> 4) : value);
      continue;
    }
    switch (value) {
      case 0: x = 0, ++y; break;       // end of line
      case 1: return true;             // end of bitmap
      case 2:                          // delta
        if (i + 1 >= in.size()) return false;
        x += in[i], y += in[i + 1];
        i += 2;
        break;
      default: {                       // absolute run, padded to 16 bits
        const size_t bytes = four ? (value + 1) / 2 : value;
        if (i + bytes > in.size()) return false;
        for (int k = 0; k < value; ++k) put(four ? (k % 2 ? in[i + k / 2] & 0xF : in[i + k / 2] >> 4) : in[i + k]);
        i += (bytes + 1) & ~size_t(1);
      }
    }
    if (y >= out.height()) return true;
  }
  return true;  // a stream without its end mark keeps what it drew
}

}  // namespace

const std::vector<COLORREF>& standardPalette() {
  static const std::vector<COLORREF> palette = [] {
    std::vector<COLORREF> p = {RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),   RGB(128, 128, 0),
                               RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128), RGB(192, 192, 192),
                               RGB(192, 220, 192), RGB(166, 202, 240)};
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) p.push_back(RGB(BYTE(r * 51), BYTE(g * 51), BYTE(b * 51)));
    for (int i = 1; i <= 20; ++i) p.push_back(RGB(BYTE(i * 12), BYTE(i * 12), BYTE(i * 12)));
    for (COLORREF c : {RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),
                       RGB(255, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)})
      p.push_back(c);
    return p;
  }();
  return palette;
}

std::optional<DibFormat> parseDibHeader(std::span<const uint8_t> info) {
  if (info.size() < 12) return std::nullopt;
  const uint32_t size = u32(info, 0);
  DibFormat f;
  int bpp;
  size_t entryBytes = 4;
  uint32_t colorsUsed = 0;
  if (size == 12) {  // the old core header: 16-bit sizes, three-byte table entries
    f.width = int(u16(info, 4));
    f.height = int(u16(info, 6));
    if (u16(info, 8) != 1) return std::nullopt;
    bpp = int(u16(info, 10));
    entryBytes = 3;
  } else {
    if (size < 40 || size > info.size()) return std::nullopt;
    int32_t w = int32_t(u32(info, 4)), h = int32_t(u32(info, 8));
    if (u16(info, 12) != 1 || w <= 0 || h == 0 || h == INT32_MIN) return std::nullopt;
    f.width = w;
    f.topDown = h < 0;
    f.height = h < 0 ? -h : h;
    bpp = int(u16(info, 14));
    f.compression = u32(info, 16);
    colorsUsed = u32(info, 32);
  }
  f.layout.bitsPerPixel = bpp;
  size_t at = size;
  switch (f.compression) {
    case BI_RGB: break;
    case BI_RLE8: if (bpp != 8 || f.topDown) return std::nullopt; break;
    case BI_RLE4: if (bpp != 4 || f.topDown) return std::nullopt; break;
    case BI_BITFIELDS: {
      if (bpp != 16 && bpp != 32) return std::nullopt;
      // Masks live in the larger headers themselves, after a plain one in the table.
      const size_t from = size >= 52 ? 40 : size;
      if (from + 12 > info.size()) return std::nullopt;
      for (size_t i = 0; i < 3; ++i) f.layout.masks[i] = u32(info, from + 4 * i);
      if (size < 52) at += 12;
      // Each mask one run of bits.
      for (uint32_t m : f.layout.masks) {
        if (m == 0) return std::nullopt;
        uint32_t shifted = m >> __builtin_ctz(m);
        if ((shifted & (shifted + 1)) != 0) return std::nullopt;
      }
      break;
    }
    default: return std::nullopt;
  }
  switch (bpp) {
    case 1: case 2: case 4: case 8: {
      const size_t most = size_t(1) << bpp;
      size_t count = colorsUsed == 0 ? most : std::min<size_t>(colorsUsed, most);
      if (colorsUsed > 4096 || at + entryBytes > info.size()) return std::nullopt;
      // A table that stops short of what the header implies keeps the entries there are.
      count = std::min(count, (info.size() - at) / entryBytes);
      colorsUsed = uint32_t(std::min<size_t>(colorsUsed, (info.size() - at) / entryBytes));
      for (size_t i = 0; i < count; ++i) {
        const size_t e = at + i * entryBytes;
        f.layout.palette.push_back(RGB(info[e + 2], info[e + 1], info[e]));
      }
      at += std::max<size_t>(count, colorsUsed) * entryBytes;
      break;
    }
    case 16:
      if (f.compression == BI_RGB) f.layout.masks = {0x7C00, 0x03E0, 0x001F};
      break;
    case 24: case 32: break;
    default: return std::nullopt;
  }
  f.headerBytes = at;
  if (!Bitmap::createDib(1, 1, f.layout)) return std::nullopt;
  return f;
}

std::shared_ptr<Bitmap> decodeBitmapFile(std::span<const uint8_t> file) {
  if (file.size() < kFileHeader + 12 || file[0] != 'B' || file[1] != 'M') return nullptr;
  // Pixels where the file header says (the table ends there), or straight after the
  // table when it says 0.
  size_t offset = u32(file, 10);
  auto format = parseDibHeader(offset > kFileHeader && offset <= file.size()
                                   ? file.subspan(kFileHeader, offset - kFileHeader)
                                   : file.subspan(kFileHeader));
  if (!format) return nullptr;
  if (offset == 0) offset = kFileHeader + format->headerBytes;
  if (offset < kFileHeader + 12 || offset > file.size()) return nullptr;
  std::span<const uint8_t> pixels = file.subspan(offset);
  const bool rle = format->compression == BI_RLE8 || format->compression == BI_RLE4;
  // Rows the file cannot hold are refused before any memory is taken for them.
  const int64_t stride = (int64_t(format->width) * format->layout.bitsPerPixel + 31) / 32 * 4;
  if (!rle && stride * format->height > int64_t(pixels.size())) return nullptr;
  auto bitmap = Bitmap::createDib(format->width, format->height, format->layout, format->topDown);
  if (!bitmap) return nullptr;
  if (rle) {
    if (!decodeRle(pixels, *bitmap, format->compression == BI_RLE4)) return nullptr;
    return bitmap;
  }
  if (pixels.size() < bitmap->byteSize()) return nullptr;
  std::memcpy(bitmap->bits(), pixels.data(), bitmap->byteSize());
  return bitmap;
}

}  // namespace platform::gdi
