// Drawing calls with hostile arguments, as applets can pass them: nothing may crash,
// hang or write outside the bitmap (the sanitizer builds watch the latter).
#include <climits>
#include <random>

#include "GdiFixture.h"

namespace platform::gdi::test {
namespace {

TEST(Robustness, RandomDrawingCallsWithExtremeArguments) {
  // 39 and 40 are the last column of the canvas and the first one past it; the values around
  // INT_MIN and INT_MAX make sums such as x + width overflow if they are done in int.
  const int extremes[] = {INT_MIN, INT_MIN + 1, -100000, -1, 0, 1, 7, 39, 40, 100000, INT_MAX - 1, INT_MAX};
  const std::u16string texts[] = {u"", u"A", u"a&b&&c&", u"tab\there\r\nnew\rline\n", u"\xD800 lone \xDC00",
                                  u"\U0001F600 wide", std::u16string(300, u'W')};
  const UINT formats[] = {0, DT_CALCRECT, DT_WORDBREAK, DT_SINGLELINE | DT_VCENTER | DT_CENTER,
                          DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, DT_EXPANDTABS | DT_NOCLIP, DT_END_ELLIPSIS,
                          DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX};
  // A fixed seed makes a failure repeatable with the same build. The order in which function
  // arguments are evaluated is left to the compiler, so another one may pair the values
  // differently.
  std::mt19937 random(1234);
  auto any = [&](int n) { return int(random() % unsigned(n)); };
  // One value in three is an extreme; the others run from -10 to 49 and so fall on the 40 by 30
  // canvas or just outside it.
  auto value = [&] { return any(3) == 0 ? extremes[any(std::size(extremes))] : any(60) - 10; };

  MemoryCanvas canvas(40, 30);
  MemoryCanvas source(16, 16, 1);
  for (int i = 0; i < 2000; ++i) {
    HDC dc = canvas.dc;
    switch (any(7)) {
      case 0: {
        RECT r{value(), value(), value(), value()};
        FillRect(dc, &r, HBRUSH(GetStockObject(any(6))));
        break;
      }
      case 1: {
        // Styles run from 0 to 6, past the ones defined for solid and dashed pens, and the
        // remainder keeps the width between -49 and 49.
        HPEN pen = CreatePen(any(7), value() % 50, RGB(any(256), 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        SetROP2(dc, 1 + any(16));
        Rectangle(dc, value(), value(), value(), value());
        POINT pts[5];
        for (POINT& p : pts) p = {value(), value()};
        // The count is 1 to 5 and so never exceeds the array; only the coordinates are hostile.
        Polyline(dc, pts, 1 + any(5));
        Polygon(dc, pts, 1 + any(5));
        Ellipse(dc, value(), value(), value(), value());
        RoundRect(dc, value(), value(), value(), value(), value(), value());
        // The mode is put back so that the other cases draw normally, and the pen leaves the
        // context so that it can be deleted.
        SetROP2(dc, R2_COPYPEN);
        SelectObject(dc, old);
        DeleteObject(pen);
        break;
      }
      case 2: SetPixel(dc, value(), value(), COLORREF(random())); break;
      case 3:
        BitBlt(dc, value(), value(), value(), value(), source.dc, value(), value(), DWORD(any(256)) << 16);
        // The raster operation's index sits in bits 16 to 23, so all 256 are possible. Half the
        // time the canvas is its own source, which makes overlapping copies.
        StretchBlt(dc, value(), value(), value(), value(), any(2) ? source.dc : dc, value(), value(), value(), value(),
                   DWORD(any(256)) << 16);
        break;
      case 4:
      case 5: {
        LOGFONTW f;
        f.lfHeight = any(2) ? value() : any(40) - 20;
        f.lfWidth = any(3) ? 0 : value();
        f.lfEscapement = any(2) ? 0 : value();
        f.lfWeight = any(1000);
        f.lfItalic = BYTE(any(2));
        f.lfUnderline = BYTE(any(2));
        f.lfStrikeOut = BYTE(any(2));
        HFONT font = CreateFontIndirectW(&f);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, 1 + any(2));
        SetTextAlign(dc, UINT(any(32)));
        const std::u16string& s = texts[any(std::size(texts))];
        RECT r{value(), value(), value(), value()};
        if (any(2)) {
          ExtTextOutW(dc, value(), value(), UINT(any(8)), any(2) ? &r : nullptr, s.c_str(), UINT(s.size()), nullptr);
        } else {
          // A length of -1 makes the call find the terminator itself.
          DrawTextW(dc, s.c_str(), any(2) ? -1 : int(s.size()), &r, formats[any(std::size(formats))]);
        }
        SetTextAlign(dc, TA_TOP | TA_LEFT);
        SelectObject(dc, old);
        DeleteObject(font);
        break;
      }
      case 6: {
        SIZE size;
        int fit = 0;
        const std::u16string& s = texts[any(std::size(texts))];
        GetTextExtentExPointW(dc, s.c_str(), int(s.size()), value(), &fit, nullptr, &size);
        // The width limit may be negative or huge, yet the count that fits must not exceed the
        // text. It starts at 0 in case the call leaves it unset.
        EXPECT_LE(fit, int(s.size()));
        break;
      }
    }
  }
  EXPECT_NE(GetPixel(canvas.dc, 0, 0), CLR_INVALID);
}

}  // namespace
}  // namespace platform::gdi::test
