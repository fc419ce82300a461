#include "GdiFixture.h"

namespace platform::gdi::test {
namespace {

TEST(Blit, SrcCopyBetweenMemoryContexts) {
  MemoryCanvas src(8, 8), dst(12, 12);
  SetPixel(src.dc, 1, 1, RGB(255, 0, 0));
  SetPixel(src.dc, 2, 1, RGB(0, 0, 255));
  SetPixel(src.dc, 0, 0, 0);  // outside the copied area
  ASSERT_TRUE(BitBlt(dst.dc, 5, 6, 3, 2, src.dc, 1, 1, SRCCOPY));
  EXPECT_EQ(dst.at(5, 6), RGB(0xF8, 0, 0));
  EXPECT_EQ(dst.at(6, 6), RGB(0, 0, 0xF8));
  EXPECT_EQ(dst.row(6, 3, 10), "..##...");
  EXPECT_EQ(dst.at(4, 5), dst.white);
  // An area reaching beyond the source copies only what exists.
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 12, 12, src.dc, 7, 7, SRCCOPY));
  EXPECT_TRUE(BitBlt(dst.dc, 0, 0, -4, 4, src.dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 4, 4, 0, 0, 0, SRCCOPY));
}

TEST(Blit, OverlappingCopyWithinOneBitmap) {
  MemoryCanvas c(10, 2);
  SetPixel(c.dc, 0, 0, 0);
  SetPixel(c.dc, 1, 0, 0);
  BitBlt(c.dc, 1, 0, 6, 1, c.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(c.row(0, 0, 8), "###.....");
}

TEST(Blit, ConvertsBetweenDepths) {
  MemoryCanvas src(4, 4, 32), dst(4, 4, 16), back(4, 4, 24);
  SetPixel(src.dc, 0, 0, RGB(0x12, 0x34, 0x56));
  BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.at(0, 0), RGB(0x10, 0x34, 0x50));
  BitBlt(back.dc, 0, 0, 4, 4, dst.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(back.at(0, 0), RGB(0x10, 0x34, 0x50));
}

TEST(Blit, MonochromeConversionsUseTheContextColours) {
  // Colour to mono: pixels of the source's background colour become 1 (white).
  MemoryCanvas colour(4, 1), mono(4, 1, 1), out(4, 1);
  SetPixel(colour.dc, 1, 0, RGB(0, 255, 0));
  SetBkColor(colour.dc, RGB(0, 255, 0));
  BitBlt(mono.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(mono.row(0, 0, 4), "#.##");
  // Mono to colour: 0 takes the destination's text colour, 1 its background colour.
  SetTextColor(out.dc, RGB(255, 0, 0));
  SetBkColor(out.dc, RGB(0, 0, 255));
  BitBlt(out.dc, 0, 0, 4, 1, mono.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(out.at(0, 0), RGB(0xF8, 0, 0));
  EXPECT_EQ(out.at(1, 0), RGB(0, 0, 0xF8));
}

TEST(Blit, RasterOperationsCombinePatternSourceAndDestination) {
  const COLORREF s = RGB(0xF0, 0x0F, 0x33), d = RGB(0xCC, 0xAA, 0x55), p = RGB(0x81, 0x42, 0x24);
  struct Case {
    DWORD rop;
    COLORREF expected;
  };
  const Case cases[] = {
      {SRCCOPY, s},
      {SRCAND, s & d},
      {SRCPAINT, s | d},
      {SRCINVERT, s ^ d},
      {SRCERASE, s & ~d & 0xFFFFFF},
      {NOTSRCCOPY, ~s & 0xFFFFFF},
      {DSTINVERT, ~d & 0xFFFFFF},
      {MERGECOPY, s & p},
      {PATCOPY, p},
      {PATINVERT, p ^ d},
      {BLACKNESS, 0},
      {WHITENESS, 0xFFFFFF},
  };
  for (const Case& k : cases) {
    MemoryCanvas src(1, 1, 24), dst(1, 1, 24);
    SetPixel(src.dc, 0, 0, s);
    SetPixel(dst.dc, 0, 0, d);
    HBRUSH brush = CreateSolidBrush(p);
    HGDIOBJ old = SelectObject(dst.dc, brush);
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, k.rop));
    EXPECT_EQ(dst.at(0, 0), k.expected) << std::hex << k.rop;
    SelectObject(dst.dc, old);
    DeleteObject(brush);
  }
}

TEST(Blit, EveryTernaryCodeFollowsItsTruthTable) {
  // With pattern 0xF0, source 0xCC and destination 0xAA in every channel, bit k of
  // each channel meets the inputs of truth-table entry k, so the result is the code.
  MemoryCanvas src(1, 1, 24), dst(1, 1, 24);
  SetPixel(src.dc, 0, 0, RGB(0xCC, 0xCC, 0xCC));
  HBRUSH brush = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  HGDIOBJ old = SelectObject(dst.dc, brush);
  for (DWORD code = 0; code < 256; ++code) {
    SetPixel(dst.dc, 0, 0, RGB(0xAA, 0xAA, 0xAA));
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, code << 16));
    EXPECT_EQ(dst.at(0, 0), RGB(BYTE(code), BYTE(code), BYTE(code))) << code;
  }
  SelectObject(dst.dc, old);
  DeleteObject(brush);
}

TEST(Blit, StretchDoublesHalvesAndMirrors) {
  MemoryCanvas src(10, 10), dst(40, 40);
  // A 10 by 10 source with one dark pixel in each of its two left corners.
  SetPixel(src.dc, 0, 0, 0);
  SetPixel(src.dc, 0, 9, RGB(255, 0, 0));
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 20, 20, src.dc, 0, 0, 10, 10, SRCCOPY));
  EXPECT_EQ(dst.row(0, 0, 4), "##..");
  EXPECT_EQ(dst.row(1, 0, 4), "##..");
  EXPECT_EQ(dst.row(2, 0, 4), "....");
  EXPECT_EQ(dst.at(1, 19), RGB(0xF8, 0, 0));
  EXPECT_EQ(dst.at(2, 19), dst.white);
  EXPECT_EQ(dst.at(20, 0), dst.white);  // nothing past the destination
  // Opposite signs mirror, over x - 10 to x (x excluded): the dark corner lands on the right.
  ASSERT_TRUE(StretchBlt(dst.dc, 39, 20, -10, 10, src.dc, 0, 0, 10, 10, SRCCOPY));
  EXPECT_EQ(dst.row(20, 28, 40), "..........#.");
  // Halving keeps one pixel of each pair.
  MemoryCanvas small(10, 10);
  ASSERT_TRUE(StretchBlt(small.dc, 0, 0, 10, 10, dst.dc, 0, 0, 20, 20, SRCCOPY));
  EXPECT_EQ(small.row(0, 0, 3), "#..");
  EXPECT_EQ(small.at(0, 9), RGB(0xF8, 0, 0));
}

TEST(Blit, PatBltNeedsNoSource) {
  MemoryCanvas c(4, 4);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(PatBlt(c.dc, 1, 1, 2, 2, PATCOPY));
  EXPECT_EQ(c.row(1, 0, 4), ".##.");
  EXPECT_FALSE(PatBlt(c.dc, 0, 0, 1, 1, SRCCOPY));
}

}  // namespace
}  // namespace platform::gdi::test
