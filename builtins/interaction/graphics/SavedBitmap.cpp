/*
 * Copies a rectangle of a window into the bytes of a bitmap file. The pixels go first into a
 * compatible bitmap, whose depth decides the header, masks or colour table, and then into a DIB
 * section, whose memory can be read directly. The file is put together from those parts, and stays
 * empty when a bitmap or the first context cannot be made.
 */
#include "builtins/interaction/graphics/SavedBitmap.h"

#include <cstring>

#include "platform/gdi/Dib.h"
#include "platform/gdi/Gdi.h"

namespace interaction {

namespace {

namespace gdi = platform::gdi;
using platform::HDC;
using platform::HGDIOBJ;

// Colour-table entries of each depth: colours up to 8 bits, three masks for 16 and 32.
uint32_t tableLength(int bpp) {
  // 24-bit pixels carry their colours themselves, so they take the default and have no table.
  switch (bpp) {
    case 1: return 2;
    case 2: return 4;
    case 4: return 16;
    case 8: return 256;
    case 16: case 32: return 3;
    default: return 0;
  }
}

// The masks a 16-bit file declares are those of the screen's pixels (565), which the
// copy keeps bit for bit; declaring 555 for them would turn every colour wrong in
// the programs that read the file.
constexpr uint32_t kMasks16[3] = {0xF800, 0x07E0, 0x001F};
constexpr uint32_t kMasks32[3] = {0xFF0000, 0x00FF00, 0x0000FF};

// Bytes go out low first, as the file format wants: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> saveWindowRect(HDC window, int x, int y, int width, int height) {
  HDC memory = gdi::CreateCompatibleDC(window);
  if (!memory) return {};
  platform::HBITMAP bitmap = gdi::CreateCompatibleBitmap(window, width, height);
  std::vector<uint8_t> file;
  if (bitmap) {
    HGDIOBJ old = gdi::SelectObject(memory, bitmap);
    gdi::BitBlt(memory, 0, 0, width, height, window, x, y, gdi::SRCCOPY);

    gdi::BITMAP b;
    gdi::GetObjectW(bitmap, sizeof b, &b);
    const int bpp = b.bmBitsPixel;
    const uint32_t entries = tableLength(bpp);
    gdi::BITMAPINFO info{};
    gdi::BITMAPINFOHEADER& h = info.bmiHeader;
    h.biWidth = b.bmWidth;
    h.biHeight = b.bmHeight;  // positive: rows bottom-up
    h.biBitCount = platform::WORD(bpp);
    h.biCompression = bpp == 16 || bpp == 32 ? gdi::BI_BITFIELDS : gdi::BI_RGB;
    // Rows are padded to 4-byte units: 3 pixels of 24 bits make 72 bits, and (72 + 31) / 32 * 4
    // gives 12 bytes.
    const uint32_t stride = uint32_t((int64_t(b.bmWidth) * bpp + 31) / 32 * 4);
    h.biSizeImage = stride * uint32_t(b.bmHeight);
    if (bpp == 16 || bpp == 32) {
      std::memcpy(static_cast<void*>(info.bmiColors), bpp == 16 ? kMasks16 : kMasks32, sizeof kMasks16);
    } else if (entries > 0) {
      // The bitmap's own colours, or the fixed palette when it has none.
      if (gdi::GetDIBColorTable(memory, 0, entries, info.bmiColors) == 0) {
        const auto& palette = gdi::standardPalette();
        for (uint32_t i = 0; i < entries && i < palette.size(); ++i)
          info.bmiColors[i] = {gdi::GetBValue(palette[i]), gdi::GetGValue(palette[i]), gdi::GetRValue(palette[i]), 0};
      }
    }
    // A bitmap can be selected into only one context at a time, so it must leave this one before
    // the copy below selects it into another.
    gdi::SelectObject(memory, old);

    void* bits = nullptr;
    platform::HBITMAP section = gdi::CreateDIBSection(window, &info, gdi::DIB_RGB_COLORS, &bits, 0, 0);
    if (section) {
      HDC from = gdi::CreateCompatibleDC(window), to = gdi::CreateCompatibleDC(window);
      HGDIOBJ oldFrom = gdi::SelectObject(from, bitmap), oldTo = gdi::SelectObject(to, section);
      gdi::BitBlt(to, 0, 0, b.bmWidth, b.bmHeight, from, 0, 0, gdi::SRCCOPY);
      // 40 bytes of header and 4 for each entry: at 16 bits that is 40 + 12 = 52, so the pixels
      // start at 14 + 52 = 66.
      const uint32_t infoSize = 40 + 4 * entries;
      file.reserve(14 + infoSize + h.biSizeImage);
      file.push_back('B');
      file.push_back('M');
      put32(file, 14 + infoSize + h.biSizeImage);
      put16(file, 0);
      put16(file, 0);
      put32(file, 14 + infoSize);
      const auto* header = reinterpret_cast<const uint8_t*>(&info);
      file.insert(file.end(), header, header + infoSize);
      const auto* pixels = static_cast<const uint8_t*>(bits);
      file.insert(file.end(), pixels, pixels + h.biSizeImage);
      gdi::SelectObject(to, oldTo);
      gdi::SelectObject(from, oldFrom);
      gdi::DeleteDC(to);
      gdi::DeleteDC(from);
      gdi::DeleteObject(section);
    }
    gdi::DeleteObject(bitmap);
  }
  gdi::DeleteDC(memory);
  return file;
}

}  // namespace interaction
