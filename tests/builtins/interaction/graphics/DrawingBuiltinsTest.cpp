#include "tests/builtins/interaction/graphics/GraphicsHarness.h"

namespace graphics_test {
namespace {

constexpr COLORREF kRed = RGB(0xF8, 0, 0);
constexpr COLORREF kBlack = 0;

TEST_F(GraphicsTest, RectangleOutlinesWithThePenFillsWithTheBrushAndLeavesRightAndBottomOut) {
  call("gbrush", {I(255), I(0), I(0)});
  call("grect", {I(10), I(10), I(20), I(16)});
  for (auto probe : {&GraphicsTest::shown, &GraphicsTest::mirrored}) {
    EXPECT_EQ((this->*probe)(10, 10), kBlack);
    EXPECT_EQ((this->*probe)(19, 15), kBlack);
    EXPECT_EQ((this->*probe)(15, 12), kRed);
    EXPECT_EQ((this->*probe)(20, 12), kWhite);
    EXPECT_EQ((this->*probe)(15, 16), kWhite);
  }
  // A null pen: no outline, and the fill stops one short of right and bottom.
  call("gpen", {I(5), I(1), I(0), I(0), I(255)});
  call("grect", {I(30), I(10), I(40), I(16)});
  EXPECT_EQ(shown(30, 10), kRed);
  EXPECT_EQ(shown(38, 14), kRed);
  EXPECT_EQ(shown(39, 14), kWhite);
  EXPECT_EQ(shown(38, 15), kWhite);
}

TEST_F(GraphicsTest, PenStylesAndWidthsOfLines) {
  struct Case {
    int style, width;
    const char* row;  // pixels 0..23 of the line's row
  } cases[] = {
      {0, 1, "####################...."},
      {1, 1, "##################......"},  // dash: 18 on, 6 off
      {2, 1, "###...###...###...##...."},  // dot: 3 on, 3 off; the end point left out
      {5, 1, "........................"},
  };
  int y = 20;
  for (const Case& k : cases) {
    call("gpen", {I(k.style), I(k.width), I(0), I(0), I(0)});
    call("gline", {I(0), I(y), I(20), I(y)});
    EXPECT_EQ(row(y, 0, 24), k.row) << "style " << k.style;
    y += 4;
  }
  // A wide pen is centred on the line.
  call("gpen", {I(0), I(3), I(0), I(0), I(255)});
  call("gline", {I(50), I(50), I(50), I(60)});
  EXPECT_EQ(row(55, 47, 54), "..###..");
  EXPECT_EQ(column(50, 47, 62), "..############.");
  // A style the device does not know makes no pen: the context's own one draws.
  call("gpen", {I(99), I(7), I(255), I(0), I(0)});
  call("gline", {I(0), I(100), I(5), I(100)});
  EXPECT_EQ(row(100, 0, 6), "#####.");
  EXPECT_EQ(shown(0, 100), kBlack);
}

TEST_F(GraphicsTest, EllipsesCirclesAndRoundedRectanglesStayInsideTheirBoxes) {
  call("gbrush", {I(255), I(0), I(0)});
  call("gellipse", {I(10), I(10), I(31), I(21)});
  EXPECT_EQ(inked(0, 0, 60, 40), (platform::RECT{10, 10, 31, 21}));
  EXPECT_EQ(shown(20, 15), kRed);           // centre filled
  EXPECT_EQ(shown(10, 15), kBlack);         // outline at the left and top extremes
  EXPECT_EQ(shown(20, 10), kBlack);
  EXPECT_EQ(shown(10, 10), kWhite);         // corners of the box untouched
  EXPECT_EQ(shown(30, 20), kWhite);
  EXPECT_EQ(mirrored(20, 15), kRed);

  call("gcircle", {I(100), I(100), I(8)});
  EXPECT_EQ(inked(80, 80, 120, 120), (platform::RECT{92, 92, 108, 108}));
  EXPECT_EQ(shown(100, 100), kRed);
  call("gcircle", {I(150), I(150), I(0)});  // the ellipse of an empty box
  EXPECT_EQ(inked(145, 145, 155, 155).left, INT32_MAX);

  call("groundrect", {I(10), I(40), I(50), I(60), I(10), I(10)});
  EXPECT_EQ(inked(0, 35, 60, 65), (platform::RECT{10, 40, 50, 60}));
  EXPECT_EQ(shown(10, 40), kWhite);  // rounded corner
  EXPECT_EQ(shown(30, 40), kBlack);  // straight top edge
  EXPECT_EQ(shown(10, 50), kBlack);  // straight left edge
  EXPECT_EQ(shown(30, 50), kRed);

  // A dotted outline leaves gaps along the curve; the fill is unchanged.
  call("gpen", {I(2), I(1), I(0), I(0), I(0)});
  call("gellipse", {I(150), I(10), I(211), I(51)});
  const std::string top = row(10, 150, 211);
  EXPECT_NE(top.find("#.."), std::string::npos) << top;
  EXPECT_EQ(shown(180, 30), kRed);

  // Without a pen the shapes have no border.
  call("gpen", {I(5), I(1), I(0), I(0), I(0)});
  call("gellipse", {I(100), I(10), I(121), I(21)});
  EXPECT_EQ(shown(100, 15), kRed);
  EXPECT_EQ(shown(110, 10), kRed);
}

TEST_F(GraphicsTest, PolygonsReadPointsFromAppletMemoryAndFillByTheAlternateRule) {
  auto points = [&](std::vector<int> xy) {
    for (size_t i = 0; i < xy.size(); ++i) machine.cells[1 + i] = vm::Value::ofInt(xy[i]);
  };
  result = vm::Value::ofInt(77);
  for (int bad : {3, 5, 2, 0, -4}) EXPECT_EQ(callInt("gpolygon", {I(1), I(bad)}), -1) << bad;
  EXPECT_EQ(callInt("gpolyline", {I(1), I(3)}), -1);

  // Four ints: a two-point polygon is a line there and back; the result is left alone.
  points({0, 5, 10, 5});
  result = vm::Value::ofInt(77);
  EXPECT_EQ(callInt("gpolygon", {I(1), I(4)}), 77);
  EXPECT_EQ(row(5, 0, 12), "###########.");

  // A five-pointed star: its centre is crossed twice, so it stays empty.
  call("gbrush", {I(255), I(0), I(0)});
  call("gpen", {I(5), I(1), I(0), I(0), I(0)});
  points({100, 20, 124, 94, 61, 48, 139, 48, 76, 94});
  call("gpolygon", {I(1), I(10)});
  EXPECT_EQ(shown(100, 60), kWhite);
  EXPECT_EQ(shown(100, 30), kRed);  // a tip
  EXPECT_EQ(mirrored(100, 30), kRed);

  // Open polyline: the closing edge is not drawn.
  call("gpen", {I(0), I(1), I(0), I(0), I(0)});
  points({10, 200, 30, 200, 30, 220});
  call("gpolyline", {I(1), I(6)});
  EXPECT_EQ(shown(20, 200), kBlack);
  EXPECT_EQ(shown(30, 210), kBlack);
  EXPECT_EQ(shown(20, 210), kWhite);  // on the diagonal back to the start
  // Cells past applet memory read as 0.
  EXPECT_EQ(callInt("gpolyline", {I(63), I(6)}), 77);
}

TEST_F(GraphicsTest, TextIsRedOnAWhiteBoxAndTransparentModeDrawsNoBox) {
  call("gbrush", {I(0), I(0), I(255)});
  call("gpen", {I(5), I(1), I(0), I(0), I(0)});
  call("grect", {I(0), I(0), I(240), I(60)});
  const COLORREF blue = RGB(0, 0, 0xF8);
  call("gtextcolor", {I(255), I(0), I(0)});
  call("gtext", {I(10), I(10), S(u"HHHH")});
  const int width = callInt("gtextwidth", {S(u"HHHH")}), height = callInt("gtextheight", {S(u"HHHH")});
  ASSERT_GT(width, 10);
  ASSERT_GT(height, 8);
  int red = 0;
  for (int y = 10; y < 10 + height; ++y)
    for (int x = 10; x < 10 + width; ++x) {
      COLORREF c = shown(x, y);
      red += c == kRed;
      EXPECT_NE(c, blue) << x << "," << y;  // the whole cell is boxed
    }
  EXPECT_GE(red, 10);
  EXPECT_EQ(shown(10 + width, 10), blue);
  EXPECT_EQ(mirrored(10, 10), kWhite);

  EXPECT_EQ(callInt("setbkmode", {I(1)}), 2);
  EXPECT_EQ(callInt("getbkmode"), 1);
  call("gtext", {I(10), I(35), S(u"HHHH")});
  int box = 0;
  red = 0;
  for (int y = 35; y < 35 + height; ++y)
    for (int x = 10; x < 10 + width; ++x) box += shown(x, y) == kWhite, red += shown(x, y) == kRed;
  EXPECT_EQ(box, 0);
  EXPECT_GE(red, 10);
}

TEST_F(GraphicsTest, EscapementTurnsTextAndGfontKeepsItUntilReset) {
  auto shape = [&](int x, int y) {
    platform::RECT r = inked(x - 40, y - 80, x + 80, y + 40);
    return std::pair<int, int>{r.right - r.left, r.bottom - r.top};
  };
  call("gtextangle", {I(900)});
  call("gtext", {I(60), I(150), S(u"Vertical")});
  auto [w1, h1] = shape(60, 150);
  EXPECT_GT(h1, 2 * w1);
  // Drawn upwards from the reference point.
  EXPECT_EQ(inked(0, 150, 240, 320).left, INT32_MAX);

  call("gclear");
  call("gfont", {S(u"DejaVu Serif"), I(0), I(0), I(0), I(700), I(0), I(16)});
  call("gtext", {I(60), I(150), S(u"Vertical")});
  auto [w2, h2] = shape(60, 150);
  EXPECT_GT(h2, 2 * w2);

  call("gclear");
  call("gfontreset");
  call("gtext", {I(60), I(150), S(u"Vertical")});
  auto [w3, h3] = shape(60, 150);
  EXPECT_GT(w3, 2 * h3);
}

TEST_F(GraphicsTest, TextMeasuresFollowTheFont) {
  const int small = callInt("gtextwidth", {S(u"Measure")});
  const int line = callInt("gtextheight", {S(u"Measure")});
  EXPECT_EQ(callInt("gtextheight", {S(u"two\nlines")}), 2 * line);
  EXPECT_EQ(callInt("gtextwidth", {S(u"")}), 0);
  call("gfont", {S(u"DejaVu Sans"), I(0), I(0), I(0), I(400), I(0), I(30)});
  EXPECT_GT(callInt("gtextwidth", {S(u"Measure")}), small * 3 / 2);
  EXPECT_EQ(callInt("gtextheight", {S(u"Measure")}), 30);
  // A face name longer than the description holds is cut, not refused.
  call("gfont", {S(std::u16string(40, u'x')), I(0), I(0), I(0), I(400), I(0), I(30)});
  EXPECT_GT(callInt("gtextwidth", {S(u"Measure")}), small * 3 / 2);
}

TEST_F(GraphicsTest, PixelsTakeThePixelColourCutTo8BitsAndReadBackByChannel) {
  call("gpixelcolor", {I(256 + 255), I(0x80), I(256)});
  call("gpixel", {I(3), I(4)});
  EXPECT_EQ(shown(3, 4), RGB(0xF8, 0x80, 0));
  EXPECT_EQ(mirrored(3, 4), RGB(0xF8, 0x80, 0));
  EXPECT_EQ(callInt("gpixelred", {I(3), I(4)}), 0xF8);
  EXPECT_EQ(callInt("gpixelgreen", {I(3), I(4)}), 0x80);
  EXPECT_EQ(callInt("gpixelblue", {I(3), I(4)}), 0);
  for (const char* channel : {"gpixelred", "gpixelgreen", "gpixelblue"}) {
    EXPECT_EQ(callInt(channel, {I(-1), I(0)}), 255);
    EXPECT_EQ(callInt(channel, {I(0), I(320)}), 255);
  }
  EXPECT_EQ(callInt("screenwidth"), 240);
  EXPECT_EQ(callInt("screenheight"), 320);
}

TEST_F(GraphicsTest, MirroringOffDrawsOnlyTheWindowAndGclearWhitensBoth) {
  call("backingoff");
  EXPECT_EQ(backing.mirroring.load(), 0);
  call("gline", {I(0), I(10), I(10), I(10)});
  EXPECT_EQ(shown(5, 10), kBlack);
  EXPECT_EQ(mirrored(5, 10), kWhite);
  call("backingon");
  call("gline", {I(0), I(12), I(10), I(12)});
  EXPECT_EQ(mirrored(5, 12), kBlack);
  call("backingoff");
  call("gclear");
  EXPECT_EQ(shown(5, 12), kWhite);
  EXPECT_EQ(mirrored(5, 12), kWhite);
}

TEST_F(GraphicsTest, WithoutAHostNothingIsDrawnAndNothingFails) {
  runtime.host = nullptr;
  call("grect", {I(0), I(0), I(10), I(10)});
  call("gtext", {I(0), I(0), S(u"x")});
  EXPECT_EQ(mirrored(0, 0), kWhite);
  EXPECT_EQ(callInt("gpixelred", {I(0), I(0)}), 255);
  EXPECT_EQ(callInt("gtextwidth", {S(u"abc")}), 1);
}

}  // namespace
}  // namespace graphics_test
