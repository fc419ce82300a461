// DIB sections: the device's header layouts, colour tables and masks, and rows
// bottom-up in memory.
#include <algorithm>
#include <array>
#include <cstring>

#include "GdiFixture.h"
#include "platform/gdi/Dib.h"

namespace platform::gdi::test {
namespace {

// Owns one DIB section and the memory context it is selected into. When creation fails, bitmap and
// old stay 0 and the destructor skips them, so the refusal checks can build a section and read
// only its handle.
struct Section {
  Section(int bpp, std::vector<COLORREF> colours = {}, std::array<uint32_t, 3> masks = {}, int height = 2) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = WORD(bpp);
    info.bmiHeader.biClrUsed = DWORD(colours.size());
    // RGBQUAD stores blue first, while COLORREF keeps red in the low byte. RGB(255, 0, 0)
    // therefore becomes the bytes 0, 0, 255, 0.
    for (size_t i = 0; i < colours.size(); ++i)
      info.bmiColors[i] = {GetBValue(colours[i]), GetGValue(colours[i]), GetRValue(colours[i]), 0};
    // A non-zero first mask selects bit-field mode. The three 32-bit masks, 12 bytes, go where the
    // colour table would start, so a case gives either colours or masks.
    if (masks[0]) {
      info.bmiHeader.biCompression = BI_BITFIELDS;
      std::memcpy(static_cast<void*>(info.bmiColors), masks.data(), 12);
    }
    bitmap = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0);
    dc = CreateCompatibleDC(0);
    old = bitmap ? SelectObject(dc, bitmap) : 0;
  }
  ~Section() {
    // The bitmap has to leave the context before it can be deleted.
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
  }
  const uint8_t* bytes() const { return static_cast<const uint8_t*>(bits); }
  HBITMAP bitmap = 0;
  void* bits = nullptr;
  HDC dc = 0;
  HGDIOBJ old = 0;
};

TEST(Dib, SectionsOfEveryDepthKeepTheirLayout) {
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  // lastRow follows from pixel x = 2. At 1 bit that is 0x80 >> 2 = 0x20; at 4 bits it is the high
  // half of the second byte. At 24 bits the pixel takes bytes 6 to 8, blue first, so red is byte
  // 8.
  struct Case {
    int bpp;
    std::vector<COLORREF> colours;
    std::array<uint32_t, 3> masks;
    COLORREF put, got;
    std::vector<uint8_t> lastRow;  // the first bytes in memory: the bottom row
  } cases[] = {
      {1, {0, red}, {}, red, red, {0x20}},
      {2, {0, red, blue, 0xFFFFFF}, {}, blue, blue, {0x08}},
      {4, {0, red, blue}, {}, RGB(10, 0, 240), blue, {0x00, 0x20}},
      {8, {0, red, blue}, {}, red, red, {0, 0, 1}},
      {16, {}, {}, RGB(0, 0, 0xF8), RGB(0, 0, 0xF8), {0, 0, 0, 0, 0x1F, 0}},  // 565
      {16, {}, {0x7C00, 0x03E0, 0x001F}, RGB(0xF8, 0, 0), RGB(0xF8, 0, 0), {0, 0, 0, 0, 0, 0x7C}},
      {24, {}, {}, red, red, {0, 0, 0, 0, 0, 0, 0, 0, 0xFF}},
      {32, {}, {}, red, red, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0}},
  };
  for (const Case& k : cases) {
    Section s(k.bpp, k.colours, k.masks);
    ASSERT_NE(s.bitmap, 0u) << k.bpp;
    ASSERT_NE(s.bits, nullptr);
    SetPixel(s.dc, 2, 1, k.put);  // bottom row, last pixel
    // With a colour table the value read back is the entry chosen: RGB(10, 0, 240) is not in the
    // 4-bit table and comes back as blue.
    EXPECT_EQ(GetPixel(s.dc, 2, 1), k.got) << k.bpp;
    EXPECT_EQ(std::vector<uint8_t>(s.bytes(), s.bytes() + k.lastRow.size()), k.lastRow) << k.bpp;
    BITMAP b;
    GetObjectW(s.bitmap, sizeof b, &b);
    // Rows are padded to whole 32-bit words: three 24-bit pixels need 9 bytes and take 12.
    EXPECT_EQ(b.bmWidthBytes % 4, 0) << k.bpp;
    EXPECT_EQ(b.bmBitsPixel, k.bpp);
  }
  // A mask missing or not one run of bits, no rows, a depth the device does not have.
  EXPECT_EQ(Section(16, {}, {0x7C00, 0, 0x1F}).bitmap, 0u);
  // 0x5 is binary 101, two separate runs of bits.
  EXPECT_EQ(Section(16, {}, {0x7C00, 0x3E0, 0x5}).bitmap, 0u);
  EXPECT_EQ(Section(16, {}, {}, 0).bitmap, 0u);
  EXPECT_EQ(Section(7).bitmap, 0u);
}

TEST(Dib, ColourTablesConvertOnCopiesAndTheFixedPaletteIsComplete) {
  Section pal(8, {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0)});
  MemoryCanvas screen(3, 2);
  SetPixel(screen.dc, 0, 0, RGB(250, 10, 10));
  // The copy goes from 16-bit pixels to table indices, so the colour has to be matched against the
  // table.
  BitBlt(pal.dc, 0, 0, 3, 2, screen.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(pal.dc, 0, 0), RGB(255, 0, 0));  // the nearest entry
  BitBlt(screen.dc, 0, 0, 3, 2, pal.dc, 0, 0, SRCCOPY);
  // Red 255 keeps only its top five bits on the 16-bit canvas, which gives 0xF8.
  EXPECT_EQ(screen.at(0, 0), RGB(0xF8, 0, 0));
  RGBQUAD table[4];
  // Four entries are asked for from index 1, but the table has three, so only entries 1 and 2 are
  // returned.
  EXPECT_EQ(GetDIBColorTable(pal.dc, 1, 4, table), 2u);
  EXPECT_EQ(table[0].rgbRed, 255);

  const auto& fixed = standardPalette();
  ASSERT_EQ(fixed.size(), 256u);
  EXPECT_EQ(fixed.front(), RGB(0, 0, 0));
  EXPECT_EQ(fixed.back(), RGB(255, 255, 255));
  EXPECT_NE(std::find(fixed.begin(), fixed.end(), RGB(51, 102, 153)), fixed.end());  // in the cube
}

}  // namespace
}  // namespace platform::gdi::test
