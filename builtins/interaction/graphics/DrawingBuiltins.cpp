// Pens, brushes, colours, fonts, shapes, pixels and text on the main window and,
// while mirroring is on, on the backing bitmap.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "builtins/Runtime.h"
#include "builtins/interaction/Backing.h"
#include "builtins/interaction/graphics/DrawTargets.h"
#include "builtins/interaction/graphics/GraphicsBuiltins.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/WindowStyles.h"

namespace interaction {

namespace {

namespace gdi = platform::gdi;
namespace ui = platform::ui;
using builtins::Call;
using platform::COLORREF;
using platform::HDC;

GraphicsState& stateOf(Call& c) { return c.runtime().state<GraphicsState>(); }
COLORREF colorArgs(Call& c, unsigned first) { return colorOf(c.argInt(first), c.argInt(first + 1), c.argInt(first + 2)); }

void setMirroring(Call& c, int on) {
  if (c.runtime().backing) c.runtime().backing->mirroring = on;
}
void backingon(Call& c) { setMirroring(c, 1); }
void backingoff(Call& c) { setMirroring(c, 0); }
void screenwidth(Call& c) { c.resultInt(ui::GetSystemMetrics(ui::SM_CXSCREEN)); }
void screenheight(Call& c) { c.resultInt(ui::GetSystemMetrics(ui::SM_CYSCREEN)); }

void gclear(Call& c) {
  DrawTargets targets(c);
  const platform::RECT screen{0, 0, ui::GetSystemMetrics(ui::SM_CXSCREEN), ui::GetSystemMetrics(ui::SM_CYSCREEN)};
  auto white = platform::HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH));
  // Both, whatever mirroring is: switching it on later shows a white screen.
  if (targets.window()) gdi::FillRect(targets.window(), &screen, white);
  if (targets.backing()) gdi::FillRect(targets.backing(), &screen, white);
}

void gbackcolor(Call& c) { stateOf(c).bkColor = colorArgs(c, 0); }
void gtextcolor(Call& c) { stateOf(c).textColor = colorArgs(c, 0); }
void gpixelcolor(Call& c) { stateOf(c).pixelColor = colorArgs(c, 0); }
void gtextangle(Call& c) { stateOf(c).font.lfEscapement = c.argInt(0); }

void gfontreset(Call& c) {
  gdi::GetObjectW(gdi::GetStockObject(gdi::SYSTEM_FONT), sizeof(gdi::LOGFONTW), &stateOf(c).font);
}

void gfont(Call& c) {
  GraphicsState& s = stateOf(c);
  gdi::LOGFONTW f;
  f.lfHeight = c.argInt(6);
  f.lfWidth = c.argInt(5);
  f.lfEscapement = s.font.lfEscapement;
  f.lfOrientation = s.font.lfOrientation;
  f.lfWeight = c.argInt(4);
  f.lfItalic = platform::BYTE(c.argInt(1));
  f.lfUnderline = platform::BYTE(c.argInt(2));
  f.lfStrikeOut = platform::BYTE(c.argInt(3));
  // The description holds 31 characters and a terminator; a longer name is cut.
  std::u16string_view face = c.argString(0);
  const size_t n = std::min<size_t>(face.size(), gdi::LF_FACESIZE - 1);
  std::copy_n(face.begin(), n, f.lfFaceName);
  s.font = f;
}

void gpen(Call& c) {
  GraphicsState& s = stateOf(c);
  gdi::LOGPEN p{platform::UINT(c.argInt(0)), {c.argInt(1), c.argInt(1)}, colorArgs(c, 2)};
  if (s.pen) gdi::DeleteObject(s.pen);
  s.pen = gdi::CreatePenIndirect(&p);  // 0 (the context's own pen) when refused
}

void gbrush(Call& c) {
  GraphicsState& s = stateOf(c);
  if (s.brush) gdi::DeleteObject(s.brush);
  s.brush = gdi::CreateSolidBrush(colorArgs(c, 0));
}

void gpixel(Call& c) {
  const COLORREF color = stateOf(c).pixelColor;
  const int x = c.argInt(0), y = c.argInt(1);
  DrawTargets(c).each([&](HDC dc) { gdi::SetPixel(dc, x, y, color); });
}

// One channel of the window's pixel; outside it the invalid colour gives 255.
template <int shift>
void gpixelchannel(Call& c) {
  DrawTargets targets(c);
  COLORREF color = targets.window() ? gdi::GetPixel(targets.window(), c.argInt(0), c.argInt(1)) : gdi::CLR_INVALID;
  c.resultInt(int32_t((color >> shift) & 0xFF));
}

// Runs fn(dc) with a font of the state's description selected into dc, and with the
// state's colours and mode when `colours`; everything is put back afterwards.
template <class Fn>
void withFont(HDC dc, const GraphicsState& s, bool colours, Fn&& fn) {
  platform::HFONT font = gdi::CreateFontIndirectW(&s.font);
  platform::HGDIOBJ oldFont = font ? gdi::SelectObject(dc, font) : 0;
  COLORREF oldText = 0, oldBk = 0;
  int oldMode = 0;
  if (colours) {
    oldText = gdi::SetTextColor(dc, s.textColor);
    oldBk = gdi::SetBkColor(dc, s.bkColor);
    oldMode = gdi::SetBkMode(dc, s.bkMode);
  }
  fn(dc);
  if (colours) {
    if (oldMode) gdi::SetBkMode(dc, oldMode);
    gdi::SetBkColor(dc, oldBk);
    gdi::SetTextColor(dc, oldText);
  }
  if (oldFont) gdi::SelectObject(dc, oldFont);
  if (font) gdi::DeleteObject(font);
}

void gtext(Call& c) {
  const GraphicsState& s = stateOf(c);
  const int x = c.argInt(0), y = c.argInt(1);
  std::u16string_view text = c.argString(2);
  DrawTargets(c).each([&](HDC dc) {
    withFont(dc, s, true, [&](HDC d) { gdi::ExtTextOutW(d, x, y, 0, nullptr, text.data(), platform::UINT(text.size()), nullptr); });
  });
}

// DrawTextW's measure of the text in the state's font: the box and the height.
struct Measure {
  platform::RECT box;
  int height = 0;
};
Measure measure(Call& c) {
  Measure m;
  m.box = {0, 0, 1, 1};
  DrawTargets targets(c);
  if (!targets.window()) return m;
  std::u16string text(c.argString(0));  // DrawTextW reads up to the terminator
  withFont(targets.window(), stateOf(c), false,
           [&](HDC dc) { m.height = gdi::DrawTextW(dc, text.c_str(), -1, &m.box, gdi::DT_CALCRECT); });
  return m;
}
void gtextwidth(Call& c) {
  Measure m = measure(c);
  c.resultInt(int32_t(std::llabs(int64_t(m.box.right) - m.box.left)));
}
void gtextheight(Call& c) { c.resultInt(measure(c).height); }

void setbkmode(Call& c) {
  GraphicsState& s = stateOf(c);
  c.resultInt(s.bkMode);
  s.bkMode = c.argInt(0);
}
void getbkmode(Call& c) { c.resultInt(stateOf(c).bkMode); }

// The shape builtins: one platform call, drawn with the state's pen and brush.
template <class Fn>
void drawShape(Call& c, Fn&& fn) {
  DrawTargets(c).shape(stateOf(c), fn);
}
void gline(Call& c) {
  const platform::POINT pts[2] = {{c.argInt(0), c.argInt(1)}, {c.argInt(2), c.argInt(3)}};
  drawShape(c, [&](HDC dc) { gdi::Polyline(dc, pts, 2); });
}
void grect(Call& c) {
  drawShape(c, [&](HDC dc) { gdi::Rectangle(dc, c.argInt(0), c.argInt(1), c.argInt(2), c.argInt(3)); });
}
void gcircle(Call& c) {
  const int64_t x = c.argInt(0), y = c.argInt(1), r = c.argInt(2);
  auto cut = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  drawShape(c, [&](HDC dc) { gdi::Ellipse(dc, cut(x - r), cut(y - r), cut(x + r), cut(y + r)); });
}
void gellipse(Call& c) {
  drawShape(c, [&](HDC dc) { gdi::Ellipse(dc, c.argInt(0), c.argInt(1), c.argInt(2), c.argInt(3)); });
}
void groundrect(Call& c) {
  drawShape(c, [&](HDC dc) {
    gdi::RoundRect(dc, c.argInt(0), c.argInt(1), c.argInt(2), c.argInt(3), c.argInt(4), c.argInt(5));
  });
}

// More ints than applet memory can hold cannot be an applet's array.
constexpr int32_t kMaxPolygonInts = 1 << 25;

// The points of count ints from an applet address; a cell that cannot be read
// gives 0. Empty for a count that is odd, below 4 or too large.
std::vector<platform::POINT> polygonPoints(Call& c) {
  const uint32_t address = uint32_t(c.argInt(0));
  const int32_t count = c.argInt(1);
  std::vector<platform::POINT> points;
  if (count % 2 != 0 || count < 4 || count > kMaxPolygonInts) return points;
  auto cell = [&](uint32_t i) {
    vm::Value v;
    return c.load(address + i, v) ? v.asInt() : 0;
  };
  points.reserve(size_t(count / 2));
  for (uint32_t i = 0; i < uint32_t(count); i += 2) points.push_back({cell(i), cell(i + 1)});
  return points;
}
template <bool closed>
void gpoly(Call& c) {
  std::vector<platform::POINT> points = polygonPoints(c);
  if (points.empty()) {
    c.resultInt(-1);
    return;
  }
  drawShape(c, [&](HDC dc) {
    if (closed) gdi::Polygon(dc, points.data(), int(points.size()));
    else gdi::Polyline(dc, points.data(), int(points.size()));
  });
}

}  // namespace

void addDrawingBuiltins(builtins::BuiltinTable& table) {
  using builtins::Slot;
  static constexpr struct {
    Slot slot;
    builtins::BuiltinFn fn;
  } kBuiltins[] = {
      {Slot::backingon, backingon},     {Slot::backingoff, backingoff},     {Slot::screenwidth, screenwidth},
      {Slot::screenheight, screenheight}, {Slot::gclear, gclear},         {Slot::gbackcolor, gbackcolor},
      {Slot::gtextcolor, gtextcolor},   {Slot::gtextangle, gtextangle},     {Slot::gfontreset, gfontreset},
      {Slot::gfont, gfont},             {Slot::gpen, gpen},                 {Slot::gbrush, gbrush},
      {Slot::gpixel, gpixel},           {Slot::gpixelcolor, gpixelcolor},   {Slot::gpixelred, gpixelchannel<0>},
      {Slot::gpixelgreen, gpixelchannel<8>}, {Slot::gpixelblue, gpixelchannel<16>}, {Slot::gtext, gtext},
      {Slot::gline, gline},             {Slot::grect, grect},               {Slot::gcircle, gcircle},
      {Slot::gellipse, gellipse},       {Slot::groundrect, groundrect},     {Slot::gtextwidth, gtextwidth},
      {Slot::gtextheight, gtextheight}, {Slot::setbkmode, setbkmode},       {Slot::getbkmode, getbkmode},
      {Slot::gpolygon, gpoly<true>},    {Slot::gpolyline, gpoly<false>},
  };
  for (const auto& b : kBuiltins) table.set(b.slot, b.fn);
}

}  // namespace interaction
