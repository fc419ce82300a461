/*
 * Measures and draws text through GDI and compares the two: extent gives the size the text should
 * take, and inkBox finds the pixels it really touched. In transparent mode only the glyphs count
 * as ink, while a black background in opaque mode turns the whole text cell into ink, so its exact
 * edges can be checked. Line heights come out as multiples of 13, the height of the system font
 * that a new canvas has selected. Tests that select a font of their own put the stock font back
 * before deleting it.
 */
#include <string>

#include "GdiFixture.h"
#include "platform/gdi/FontEngine.h"

namespace platform::gdi::test {
namespace {

// Bounding box of every pixel that is not white; empty when there is none.
RECT inkBox(const MemoryCanvas& c, int width, int height) {
  // Starts inside out so that the first ink pixel sets all four sides; with no ink it stays that
  // way, with right below left.
  RECT box{width, height, 0, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (c.at(x, y) != c.white) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        // One past the pixel, so right - left is the width: ink on x 5 to 7 gives 5 and 8.
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

SIZE extent(HDC dc, const std::u16string& s) {
  SIZE size;
  GetTextExtentPoint32W(dc, s.c_str(), int(s.size()), &size);
  return size;
}

TEST(Text, SystemFontMetrics) {
  MemoryCanvas c;
  TEXTMETRICW m;
  ASSERT_TRUE(GetTextMetricsW(c.dc, &m));
  EXPECT_EQ(m.tmHeight, 13);
  EXPECT_EQ(m.tmAscent + m.tmDescent, 13);
  EXPECT_GT(m.tmAveCharWidth, 3);
  EXPECT_EQ(extent(c.dc, u"HH").cx, 2 * extent(c.dc, u"H").cx);
  EXPECT_EQ(extent(c.dc, u"H").cy, 13);
  EXPECT_EQ(extent(c.dc, u"").cx, 0);
}

TEST(Text, DrawnInTheTextColourInsideItsCell) {
  MemoryCanvas c(60, 30);
  SetBkMode(c.dc, TRANSPARENT);
  SetTextColor(c.dc, RGB(255, 0, 0));
  std::u16string s = u"Hi";
  ASSERT_TRUE(ExtTextOutW(c.dc, 5, 4, 0, nullptr, s.c_str(), UINT(s.size()), nullptr));
  SIZE size = extent(c.dc, s);
  RECT ink = inkBox(c, 60, 30);
  EXPECT_GE(ink.left, 5);
  EXPECT_GE(ink.top, 4);
  EXPECT_LE(ink.right, 5 + size.cx);
  EXPECT_LE(ink.bottom, 4 + size.cy);
  EXPECT_LT(ink.left, 5 + 3);           // the H starts at the left
  EXPECT_GT(ink.bottom - ink.top, 6);   // and is drawn at a readable size
  // The stem of the H is fully covered: exactly the text colour in RGB 565.
  bool red = false;
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x) red |= c.at(x, y) == RGB(0xF8, 0, 0);
  EXPECT_TRUE(red);
  EXPECT_EQ(c.at(5, 4), c.white);  // no box in transparent mode
}

TEST(Text, OpaqueModeFillsTheCellWithTheBackgroundColour) {
  MemoryCanvas c(60, 30);
  SetBkColor(c.dc, RGB(0, 0, 255));
  std::u16string s = u"ab";
  ExtTextOutW(c.dc, 10, 5, 0, nullptr, s.c_str(), UINT(s.size()), nullptr);
  SIZE size = extent(c.dc, s);
  const COLORREF blue = RGB(0, 0, 0xF8);
  // The last pixel inside and the first one outside are checked: with a height of 13 the cell
  // covers rows 5 to 17, and row 18 is white again.
  EXPECT_EQ(c.at(10, 5), blue);
  EXPECT_EQ(c.at(10 + size.cx - 1, 5 + size.cy - 1), blue);
  EXPECT_EQ(c.at(9, 5), c.white);
  EXPECT_EQ(c.at(10 + size.cx, 5), c.white);
  EXPECT_EQ(c.at(10, 5 + size.cy), c.white);
}

TEST(Text, ReferencePointFollowsTextAlign) {
  MemoryCanvas c(80, 40);
  SetBkColor(c.dc, 0);
  std::u16string s = u"x";
  SIZE size = extent(c.dc, s);
  // With these flags (50, 30) is the lower right corner of the cell, exclusive: the last column is
  // 49 and the last row 29.
  SetTextAlign(c.dc, TA_RIGHT | TA_BOTTOM);
  ExtTextOutW(c.dc, 50, 30, 0, nullptr, s.c_str(), 1, nullptr);
  RECT box = inkBox(c, 80, 40);
  EXPECT_EQ(box.right, 50);
  EXPECT_EQ(box.bottom, 30);
  EXPECT_EQ(box.left, 50 - size.cx);
  EXPECT_EQ(box.top, 30 - size.cy);
}

TEST(Text, DrawTextCalcRectMeasuresLinesAndPrefixes) {
  MemoryCanvas c;
  struct Case {
    std::u16string text;
    UINT format;
    std::u16string widest;  // the line whose width the rectangle takes
    int lines;
  };
  // A CR LF pair counts as one line break, and so does a lone CR. DT_SINGLELINE drops the break,
  // so the two halves measure like "abcd". A single & is a prefix mark that adds no width, &&
  // stands for one &, and DT_NOPREFIX keeps & as it is.
  const Case cases[] = {
      {u"abc", 0, u"abc", 1},
      {u"ab\r\nwide line\ncd", 0, u"wide line", 3},
      {u"a\rb", 0, u"a", 2},
      {u"ab\ncd", DT_SINGLELINE, u"abcd", 1},
      {u"&File", 0, u"File", 1},
      {u"&&x", 0, u"&x", 1},
      {u"&File", DT_NOPREFIX, u"&File", 1},
  };
  for (const Case& k : cases) {
    RECT r{3, 4, 4, 5};
    int height = DrawTextW(c.dc, k.text.c_str(), -1, &r, DT_CALCRECT | k.format);
    EXPECT_EQ(height, 13 * k.lines);
    EXPECT_EQ(r.bottom - r.top, 13 * k.lines);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.right - r.left, extent(c.dc, k.widest).cx) << std::string(k.text.begin(), k.text.end());
  }
  RECT r{0, 0, 1, 1};
  EXPECT_EQ(DrawTextW(c.dc, u"", -1, &r, DT_CALCRECT), 0);
  EXPECT_EQ(r.right, 0);
}

TEST(Text, DrawTextWrapsAtSpaces) {
  MemoryCanvas c;
  int word = extent(c.dc, u"word").cx;
  // Room for one word but not for a space and a second one, so three lines. The space at a break
  // is not counted, which is why the width comes back as exactly one word.
  RECT r{0, 0, word + 2, 0};
  EXPECT_EQ(DrawTextW(c.dc, u"word word word", -1, &r, DT_CALCRECT | DT_WORDBREAK), 3 * 13);
  EXPECT_EQ(r.right, word);
  // A word wider than the box keeps a line of its own.
  RECT narrow{0, 0, 2, 0};
  EXPECT_EQ(DrawTextW(c.dc, u"word", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 13);
}

TEST(Text, DrawTextAlignsAndClipsToItsRectangle) {
  MemoryCanvas c(100, 40);
  SetBkMode(c.dc, TRANSPARENT);
  std::u16string s = u"II";
  SIZE size = extent(c.dc, s);
  RECT r{10, 5, 90, 35};
  // Returns the distance from the top of the rectangle to the bottom of the text, here 35 - 5 =
  // 30.
  int offset = DrawTextW(c.dc, s.c_str(), -1, &r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  EXPECT_EQ(offset, 30);
  RECT ink = inkBox(c, 100, 40);
  EXPECT_LE(ink.right, 90);
  EXPECT_GT(ink.left, 90 - size.cx - 1);
  EXPECT_GE(ink.top, 35 - size.cy);
  EXPECT_LE(ink.bottom, 35);

  MemoryCanvas clipped(100, 40);
  SetBkColor(clipped.dc, 0);
  RECT small{10, 10, 14, 14};
  DrawTextW(clipped.dc, u"Wide text", -1, &small, DT_LEFT);
  EXPECT_EQ(inkBox(clipped, 100, 40).right, 14);
  EXPECT_EQ(inkBox(clipped, 100, 40).bottom, 14);
}

TEST(Text, EndEllipsisKeepsALongLineInsideItsBox) {
  for (UINT ellipsis : {0u, DT_END_ELLIPSIS}) {
    MemoryCanvas c(120, 20);
    SetBkMode(c.dc, TRANSPARENT);
    RECT r{0, 0, 40, 20};
    // DT_NOCLIP rules out clipping as the reason the text stays inside: without the ellipsis it
    // runs past 40, with it the shortened text itself has to fit.
    DrawTextW(c.dc, u"A long line of text", -1, &r, DT_SINGLELINE | DT_NOCLIP | ellipsis);
    RECT ink = inkBox(c, 120, 20);
    if (ellipsis) {
      EXPECT_LE(ink.right, 40);
      EXPECT_GT(ink.right, 30);  // the dots reach the end of the box
    } else {
      EXPECT_GT(ink.right, 40);
    }
  }
}

TEST(Text, EscapementRotatesTheTextCounterClockwise) {
  MemoryCanvas c(60, 80);
  LOGFONTW f;
  GetObjectW(GetStockObject(SYSTEM_FONT), sizeof f, &f);
  // Escapement is in tenths of a degree, so 900 is a quarter turn. Size and face stay those of the
  // system font.
  f.lfEscapement = 900;
  HFONT font = CreateFontIndirectW(&f);
  SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  std::u16string s = u"HHHH";
  int width = extent(c.dc, s).cx;
  ExtTextOutW(c.dc, 20, 60, 0, nullptr, s.c_str(), UINT(s.size()), nullptr);
  RECT ink = inkBox(c, 60, 80);
  // Reading upwards from the reference point, the tops of the letters to the left.
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
  EXPECT_LE(ink.bottom, 61);
  EXPECT_GE(ink.top, 60 - width - 1);
  EXPECT_GE(ink.left, 20 - 1);
  EXPECT_LE(ink.right, 20 + 14);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(Text, FontDescriptionsChooseSizeWeightAndFace) {
  MemoryCanvas c;
  LOGFONTW f;
  f.lfHeight = -20;
  HFONT big = CreateFontIndirectW(&f);
  f.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirectW(&f);
  SelectObject(c.dc, big);
  TEXTMETRICW m;
  GetTextMetricsW(c.dc, &m);
  // A negative lfHeight asks for the height of the characters without internal leading, so that
  // difference is what must equal 20.
  EXPECT_EQ(m.tmHeight - m.tmInternalLeading, 20);
  int normal = extent(c.dc, u"mmmm").cx;
  SelectObject(c.dc, bold);
  EXPECT_GT(extent(c.dc, u"mmmm").cx, normal);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(big);
  DeleteObject(bold);

  LOGFONTW mono;
  const std::u16string courier = u"Courier New";
  std::copy(courier.begin(), courier.end(), mono.lfFaceName);
  EXPECT_NE(fontFileFor(mono).find("DejaVuSansMono.ttf"), std::string::npos);
  mono.lfItalic = 1;
  EXPECT_NE(fontFileFor(mono).find("DejaVuSansMono-Oblique.ttf"), std::string::npos);
  // An unknown face falls back to the proportional font. The name with its extension cannot match
  // DejaVuSansMono.ttf by accident.
  LOGFONTW unknown;
  unknown.lfFaceName[0] = u'Q';
  EXPECT_NE(fontFileFor(unknown).find("DejaVuSans.ttf"), std::string::npos);
}

TEST(Text, UnderlineDrawsBelowTheBaseline) {
  MemoryCanvas c(60, 30);
  LOGFONTW f = {};
  GetObjectW(GetStockObject(SYSTEM_FONT), sizeof f, &f);
  f.lfUnderline = 1;
  HFONT font = CreateFontIndirectW(&f);
  SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  ExtTextOutW(c.dc, 2, 2, 0, nullptr, u"  ", 2, nullptr);  // spaces: only the line shows
  RECT ink = inkBox(c, 60, 30);
  TEXTMETRICW m;
  GetTextMetricsW(c.dc, &m);
  // The baseline is at 2 + tmAscent, the top of the cell plus the ascent; the line may start on
  // that row or lower.
  EXPECT_GT(ink.top, 2 + m.tmAscent - 1);
  EXPECT_EQ(ink.left, 2);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace
}  // namespace platform::gdi::test
