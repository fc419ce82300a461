/*
 * Draws rectangles, lines, fills and single pixels through GDI calls on a small in-memory canvas,
 * then reads the pixels back to pin down exactly which ones changed. The result is read as single
 * colours with at(x, y) or as text with row(y, from, to), where the last x is exclusive: row(10,
 * 9, 21) gives twelve characters for x 9 to 20, with '.' for white. A canvas starts white and by
 * default keeps 16-bit colours, so a red of 0xFF reads back as 0xF8. Pens and brushes made by a
 * test are deselected before they are deleted.
 */
#include <climits>

#include "GdiFixture.h"

namespace platform::gdi::test {
namespace {

constexpr COLORREF kRed = 0x0000FF;          // 0x00BBGGRR
constexpr COLORREF kRed565 = RGB(0xF8, 0, 0);  // red as a 16-bit bitmap reports it

TEST(Shapes, RectangleExcludesRightAndBottomEdges) {
  MemoryCanvas c;
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(c.dc, red);
  ASSERT_TRUE(Rectangle(c.dc, 10, 10, 20, 20));
  SelectObject(c.dc, old);
  DeleteObject(red);

  // Outline on 10 and 19, brush inside, nothing on 20.
  EXPECT_EQ(c.row(10, 9, 21), ".##########.");
  EXPECT_EQ(c.row(19, 9, 21), ".##########.");
  EXPECT_EQ(c.row(20, 9, 21), "............");
  const COLORREF across[] = {c.white, 0, kRed565, kRed565, 0, c.white};
  const int xs[] = {9, 10, 11, 18, 19, 20};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c.at(xs[i], 15), across[i]) << xs[i];
}

TEST(Shapes, RectangleWithNullPenFillsOnePixelShort) {
  MemoryCanvas c;
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  Rectangle(c.dc, 10, 10, 20, 20);
  // Without an outline the fill takes x 10 to 18 and y 10 to 18, nine pixels each way; column and
  // row 19, where a pen would draw, stay blank.
  EXPECT_EQ(c.row(10, 9, 21), ".#########..");
  EXPECT_EQ(c.row(18, 9, 21), ".#########..");
  EXPECT_EQ(c.row(19, 9, 21), "............");
}

TEST(Shapes, WidePenOutlineIsCentredOnTheEdge) {
  MemoryCanvas c;
  HPEN pen = CreatePen(PS_SOLID, 3, 0);
  SelectObject(c.dc, pen);
  Rectangle(c.dc, 10, 10, 20, 20);
  // Three pixels of pen lie around each edge: 9 to 11 around the left one at 10, and 18 to 20
  // around the right one at 19.
  EXPECT_EQ(c.row(15, 8, 22), ".###......###.");
  EXPECT_EQ(c.row(9, 8, 22), ".############.");
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(Shapes, LinesExcludeTheirLastPoint) {
  struct Case {
    POINT a, b;
    std::vector<POINT> drawn;
    POINT notDrawn;
  };
  // Direction decides which end is missing: (2,5) to (6,5) leaves out x 6, the reverse leaves out
  // x 2.
  const Case cases[] = {
      {{2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}, {6, 5}},
      {{6, 5}, {2, 5}, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}, {2, 5}},
      {{3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}}, {3, 4}},
      {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}, {4, 4}},
      {{4, 8}, {1, 5}, {{4, 8}, {3, 7}, {2, 6}}, {1, 5}},
  };
  for (const Case& k : cases) {
    MemoryCanvas c(10, 10);
    POINT pts[] = {k.a, k.b};
    ASSERT_TRUE(Polyline(c.dc, pts, 2));
    for (POINT p : k.drawn) EXPECT_EQ(c.at(p.x, p.y), 0u) << p.x << "," << p.y;
    EXPECT_EQ(c.at(k.notDrawn.x, k.notDrawn.y), c.white) << "end " << k.notDrawn.x << "," << k.notDrawn.y;
  }
}

TEST(Shapes, PolylineJoinsSegmentsAndLeavesOutTheFinalPoint) {
  MemoryCanvas c(10, 10);
  SetROP2(c.dc, R2_XORPEN);  // a corner drawn twice would cancel out
  SelectObject(c.dc, GetStockObject(WHITE_PEN));
  // The corner (5, 1) ends the first segment, which leaves it out, and starts the second, which
  // draws it, so it is inverted just once.
  POINT pts[] = {{1, 1}, {5, 1}, {5, 5}};
  Polyline(c.dc, pts, 3);
  EXPECT_EQ(c.row(1, 0, 7), ".#####.");  // white XOR white = black
  EXPECT_EQ(c.at(5, 4), 0u);
  EXPECT_EQ(c.at(5, 5), c.white);
  EXPECT_FALSE(Polyline(c.dc, pts, 1));
}

TEST(Shapes, XorLineDrawnTwiceRestoresThePicture) {
  MemoryCanvas c(10, 10);
  SetROP2(c.dc, R2_NOT);
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 9, 6);
  EXPECT_EQ(c.at(0, 0), 0u);
  // LineTo left the current position at (9, 6), so it has to go back to the start for the second
  // line to cover the same pixels.
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 9, 6);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(c.row(y, 0, 10), "..........");
}

TEST(Shapes, DashedPenLeavesGapsInLinesAndOutlines) {
  MemoryCanvas c(60, 20);
  HPEN pen = CreatePen(PS_DASH, 1, 0);
  SelectObject(c.dc, pen);
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  POINT pts[] = {{0, 1}, {60, 1}};
  Polyline(c.dc, pts, 2);
  Rectangle(c.dc, 0, 5, 60, 15);
  for (int y : {1, 5, 14}) {
    std::string row = c.row(y, 0, 60);
    EXPECT_NE(row.find('#'), std::string::npos) << y;
    EXPECT_NE(row.find('.', 1), std::string::npos) << y;
  }
  EXPECT_EQ(c.at(0, 5), 0u);  // the outline starts with a dash
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(Shapes, FillRectCoversLeftToRightMinusOne) {
  MemoryCanvas c(10, 10);
  RECT r{2, 3, 5, 4};
  FillRect(c.dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.row(3, 0, 7), "..###..");
  EXPECT_EQ(c.row(4, 0, 7), ".......");
  // Left 5 lies past right 2, so the rectangle is empty and nothing is filled; the edges are not
  // swapped.
  RECT inverted{5, 5, 2, 8};
  FillRect(c.dc, &inverted, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.row(6, 0, 7), ".......");
  EXPECT_EQ(FillRect(c.dc, &r, 0), 0);
}

TEST(Shapes, ClipRectangleLimitsDrawing) {
  MemoryCanvas c(10, 10);
  EXPECT_EQ(IntersectClipRect(c.dc, 2, 2, 5, 5), 2);
  RECT all{0, 0, 10, 10};
  FillRect(c.dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(c.dc, 1, 1), CLR_INVALID);  // clipped pixels cannot be read either
  RECT box;
  GetClipBox(c.dc, &box);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 5);
  EXPECT_EQ(IntersectClipRect(c.dc, 7, 7, 9, 9), 1);  // nothing left
  SelectClipRect(c.dc, nullptr);
  EXPECT_EQ(c.row(1, 0, 7), ".......");
  EXPECT_EQ(c.row(3, 0, 7), "..###..");
}

TEST(Shapes, FarAwayCoordinatesAreClippedNotWalked) {
  MemoryCanvas c(10, 10);
  // The distance between the ends does not fit in an int, and stepping over it pixel by pixel
  // would take about four billion steps.
  POINT pts[] = {{INT_MIN, 4}, {INT_MAX, 4}};
  Polyline(c.dc, pts, 2);
  EXPECT_EQ(c.row(4, 0, 10), "##########");
  EXPECT_TRUE(Rectangle(c.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  FillRect(c.dc, &huge, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.at(9, 9), 0u);
  EXPECT_EQ(SetPixel(c.dc, INT_MAX, INT_MIN, 0), CLR_INVALID);
}

TEST(Pixels, ColourRoundTripFollowsTheBitmapFormat) {
  struct Case {
    int bpp;
    COLORREF set, got;
  };
  // For 16 bits, 0x12 keeps its top five bits and becomes 0x10, 0x34 fits in six bits unchanged,
  // and 0x56 becomes 0x50. One bit per pixel leaves only black and white: grey 0xC0 turns white
  // and 0x40 black.
  const Case cases[] = {
      // 16 bits keep 5/6/5 bits and report them shifted back up, low bits zero.
      {16, RGB(0x12, 0x34, 0x56), RGB(0x10, 0x34, 0x50)},
      {16, RGB(0xFF, 0xFF, 0xFF), RGB(0xF8, 0xFC, 0xF8)},
      {16, RGB(0x07, 0x03, 0x07), RGB(0, 0, 0)},
      {24, RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)},
      {32, RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)},
      {1, RGB(0xC0, 0xC0, 0xC0), RGB(0xFF, 0xFF, 0xFF)},
      {1, RGB(0x40, 0x40, 0x40), RGB(0, 0, 0)},
  };
  for (const Case& k : cases) {
    MemoryCanvas c(4, 4, k.bpp);
    // SetPixel returns the colour as stored, not as asked for, so it must agree with GetPixel.
    EXPECT_EQ(SetPixel(c.dc, 1, 2, k.set), k.got) << k.bpp;
    EXPECT_EQ(GetPixel(c.dc, 1, 2), k.got) << k.bpp;
  }
}

TEST(Pixels, OutsideTheBitmapIsInvalid) {
  MemoryCanvas c(4, 4);
  EXPECT_EQ(GetPixel(c.dc, 4, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(c.dc, -1, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(c.dc, 0, 4, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(0xDEAD, 0, 0), CLR_INVALID);
}

}  // namespace
}  // namespace platform::gdi::test
