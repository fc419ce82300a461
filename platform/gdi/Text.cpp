// Text output and measurement: ExtTextOutW and DrawTextW draw anti-aliased glyphs of
// the context's font in its text colour, over a box of its background colour in
// opaque mode; escapement rotates the text about its reference point.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gdi/DcAccess.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Painter.h"

namespace platform::gdi {

namespace {

// A context without a selected font falls back to the system font. The result can be null, so
// callers test it before use.
std::shared_ptr<RealFont> fontOf(const DeviceContext& dc) {
  return realizeFont(dc.fontData ? dc.fontData->font : systemLogFont());
}

bool isHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool isLow(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// Joins a high and low surrogate into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600. An unpaired surrogate is returned as it stands.
char32_t codePointAt(std::u16string_view s, size_t i) {
  if (isHigh(s[i]) && i + 1 < s.size() && isLow(s[i + 1]))
    return 0x10000 + ((char32_t(s[i]) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
  return s[i];
}

// Loops here step by UTF-16 unit, so the second half of a pair has to be recognised and skipped;
// its first half already stood for the whole character.
bool isPairTail(std::u16string_view s, size_t i) { return i > 0 && isLow(s[i]) && isHigh(s[i - 1]); }

// Advance of one UTF-16 unit at pen position x: the second unit of a surrogate pair
// and line-break characters advance nothing; tabs go to the next stop when
// tabStop > 0.
int unitAdvance(RealFont& font, std::u16string_view s, size_t i, int64_t x, int tabStop) {
  if (isPairTail(s, i) || s[i] == u'\r' || s[i] == u'\n') return 0;
  // With stops every 40 pixels, a tab at x = 50 advances 40 - 10 = 30, to 80; one exactly on a
  // stop moves a full 40.
  if (s[i] == u'\t' && tabStop > 0) return int(tabStop - x % tabStop);
  return font.advance(codePointAt(s, i));
}

// Gives one entry per UTF-16 unit, so indices match the text. The running x is needed because a
// tab's width depends on where it starts; positions count from the start of the line, not from the
// box.
std::vector<int> advancesOf(RealFont& font, std::u16string_view s, int tabStop = 0) {
  std::vector<int> out(s.size(), 0);
  int64_t x = 0;
  for (size_t i = 0; i < s.size(); ++i) x += out[i] = unitAdvance(font, s, i, x, tabStop);
  return out;
}

// Totals in 64 bits, so long text cannot overflow; an end beyond the vector is cut to its size.
int64_t sum(const std::vector<int>& v, size_t from = 0, size_t to = SIZE_MAX) {
  int64_t total = 0;
  for (size_t i = from; i < std::min(to, v.size()); ++i) total += v[i];
  return total;
}

// Text cell geometry: top-left corner, unit vector along the baseline and unit vector
// down the glyphs (both in y-down target space).
struct Frame {
  double ox, oy, ux, uy, vx, vy;
  // The exact comparisons with zero hold only because drawRun snaps nearly horizontal directions
  // to whole unit vectors. Text turned by 180 degrees has a negative ux and takes the rotated
  // path.
  bool upright() const { return uy == 0 && vx == 0 && ux > 0; }
};

// Fills the part [s0, s1) x [t0, t1) of the cell, in frame coordinates.
void fillLocal(Painter& p, const Frame& f, double s0, double s1, double t0, double t1, uint32_t raw) {
  if (s1 <= s0 || t1 <= t0) return;
  if (f.upright()) {
    // Clamping to 2^30 keeps far-off positions within the range of a LONG.
    auto at = [](double v) { return LONG(std::clamp(std::lround(v), -(1L << 30), 1L << 30)); };
    p.fillRect({at(f.ox + s0), at(f.oy + t0), at(f.ox + s1), at(f.oy + t1)}, raw);
    return;
  }
  // A rotated part is no longer an axis-aligned rectangle, so its four corners give a bounding box
  // and each pixel in that box is tested on its own.
  double xs[4], ys[4];
  int k = 0;
  for (double s : {s0, s1})
    for (double t : {t0, t1}) {
      xs[k] = f.ox + f.ux * s + f.vx * t;
      ys[k++] = f.oy + f.uy * s + f.vy * t;
    }
  // Only pixels the context can show are tested.
  double bx0 = *std::min_element(xs, xs + 4), bx1 = *std::max_element(xs, xs + 4);
  double by0 = *std::min_element(ys, ys + 4), by1 = *std::max_element(ys, ys + 4);
  for (const RECT& c : p.clipRects()) {
    // Clip rectangles are in target coordinates while the frame is relative to the context's
    // origin, hence the subtraction.
    double cx0 = std::max(bx0, double(c.left - p.origin().x)), cx1 = std::min(bx1, double(c.right - p.origin().x));
    double cy0 = std::max(by0, double(c.top - p.origin().y)), cy1 = std::min(by1, double(c.bottom - p.origin().y));
    if (!(cx0 < cx1 && cy0 < cy1)) continue;  // also catches NaN from absurd positions
    for (int y = int(std::floor(cy0)); y < int(std::ceil(cy1)); ++y)
      for (int x = int(std::floor(cx0)); x < int(std::ceil(cx1)); ++x) {
        double dx = x + 0.5 - f.ox, dy = y + 0.5 - f.oy;
        // The frame's vectors are perpendicular and of unit length, so two dot products turn the
        // pixel centre back into cell coordinates. The half-open test gives a pixel on a shared
        // edge to one part only.
        double s = dx * f.ux + dy * f.uy, t = dx * f.vx + dy * f.vy;
        if (s >= s0 && s < s1 && t >= t0 && t < t1) p.plot(x, y, raw);
      }
  }
}

struct RunStyle {
  UINT align = TA_TOP | TA_LEFT;
  bool opaque = false;
  // Index of a UTF-16 unit in the drawn text; SIZE_MAX matches no unit, so nothing is underlined.
  size_t underlineUnit = SIZE_MAX;  // a prefix-marked character to underline
};

// Draws one line of text; returns its width along the baseline.
int64_t drawRun(Painter& p, const DeviceContext& dc, RealFont& font, double refX, double refY,
                std::u16string_view s, const std::vector<int>& adv, const RunStyle& style) {
  const TEXTMETRICW& m = font.metrics();
  // The width comes from the given advances rather than the font, so spacing supplied by a caller
  // also governs alignment, background and underline.
  int64_t width = sum(adv);
  double a = font.angle();
  // A positive angle turns the text counter-clockwise; y grows downwards, so the baseline's
  // vertical part is the negated sine.
  Frame f{0, 0, std::cos(a), -std::sin(a), std::sin(a), std::cos(a)};
  // Sine and cosine of 0 or 180 degrees may leave tiny remainders. Snapping them makes the
  // direction exact, which lets upright text use plain rectangle fills.
  if (std::fabs(f.uy) < 1e-9) f = {0, 0, f.ux > 0 ? 1.0 : -1.0, 0, 0, f.ux > 0 ? 1.0 : -1.0};
  double along = 0, down = 0;
  // Horizontal alignment is a two-bit field in which TA_CENTER (6) contains the TA_RIGHT bit (2),
  // so the masked value must be compared whole. TA_LEFT is 0 and needs no shift.
  switch (style.align & 6) {
    case TA_RIGHT: along = -double(width); break;
    case TA_CENTER: along = -double(width) / 2; break;
  }
  // The vertical field works the same way: TA_BASELINE (24) includes TA_BOTTOM (8), and TA_TOP is
  // 0.
  switch (style.align & 24) {
    case TA_BASELINE: down = -m.tmAscent; break;
    case TA_BOTTOM: down = -m.tmHeight; break;
  }
  // Converts the alignment shift from cell to target axes. The corner is rounded once, so
  // background, glyphs and lines all start from the same whole pixel.
  f.ox = std::round(refX + f.ux * along + f.vx * down);
  f.oy = std::round(refY + f.uy * along + f.vy * down);

  // The background has to come first, or it would cover the glyphs.
  if (style.opaque) fillLocal(p, f, 0, double(width), 0, m.tmHeight, p.toRaw(dc.bkColor));
  // Glyph pixels are only visited where the context can show them.
  RECT bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  // Builds one box around all clip rectangles, moved into the context's coordinates. With no clip
  // rectangles it stays inverted and no glyph passes the test below.
  for (const RECT& c : p.clipRects()) {
    RECT l = offsetRect(c, -p.origin().x, -p.origin().y);
    bounds = {std::min(bounds.left, l.left), std::min(bounds.top, l.top), std::max(bounds.right, l.right),
              std::max(bounds.bottom, l.bottom)};
  }
  int64_t cum = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    int64_t at = cum;
    // The advance is added before any unit is skipped, so tabs and other control characters still
    // leave their gap although nothing is drawn for them.
    cum += adv[i];
    if (isPairTail(s, i) || s[i] < 0x20) continue;
    // The glyph's pen point lies on the baseline: down the cell by the ascent, then along by the
    // advances so far.
    double px = f.ox + f.vx * m.tmAscent + f.ux * double(at), py = f.oy + f.vy * m.tmAscent + f.uy * double(at);
    // Glyphs that cannot reach a visible pixel are not even rendered.
    double reach = 2.0 * (m.tmHeight + m.tmMaxCharWidth);
    if (px + reach >= bounds.left && px - reach <= bounds.right && py + reach >= bounds.top &&
        py - reach <= bounds.bottom) {
      const GlyphImage& g = font.glyph(codePointAt(s, i));
      int penX = int(std::clamp(std::lround(px), -(1L << 30), 1L << 30));
      int penY = int(std::clamp(std::lround(py), -(1L << 30), 1L << 30));
      // Limits the glyph's columns and rows to the visible box. With the box starting at 10, the
      // pen at 4 and g.left at 1, x0 is 5 and the first five columns are skipped.
      int x0 = int(std::clamp<int64_t>(int64_t(bounds.left) - penX - g.left, 0, g.width));
      int x1 = int(std::clamp<int64_t>(int64_t(bounds.right) - penX - g.left, 0, g.width));
      int y0 = int(std::clamp<int64_t>(int64_t(bounds.top) - penY - g.top, 0, g.height));
      int y1 = int(std::clamp<int64_t>(int64_t(bounds.bottom) - penY - g.top, 0, g.height));
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          uint8_t alpha = g.alpha[size_t(y) * g.width + x];
          if (alpha) p.blend(penX + g.left + x, penY + g.top + y, dc.textColor, alpha);
        }
    }
    if (i == style.underlineUnit) {
      // The line spans just this unit's advance and is placed in cell coordinates, so it turns
      // with the text.
      double t = m.tmAscent + font.underlineOffset();
      fillLocal(p, f, double(at), double(cum), t, t + font.lineThickness(), p.toRaw(dc.textColor));
    }
  }
  uint32_t ink = p.toRaw(dc.textColor);
  if (font.underline()) {
    double t = m.tmAscent + font.underlineOffset();
    // Drawn in one piece over the whole width, so gaps left by spaces and tabs are underlined too.
    fillLocal(p, f, 0, double(width), t, t + font.lineThickness(), ink);
  }
  if (font.strikeOut()) {
    double t = m.tmAscent + font.strikeOffset();
    fillLocal(p, f, 0, double(width), t, t + font.lineThickness(), ink);
  }
  return width;
}

// One line of DrawTextW after prefix handling and wrapping.
struct Line {
  std::u16string text;
  // Index into text after prefixes were removed, not into the caller's string.
  size_t underlineUnit = SIZE_MAX;
};

// "&x" underlines x, "&&" is a single "&"; a trailing "&" is dropped.
Line stripPrefixes(std::u16string_view s) {
  Line out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&') {
      if (++i >= s.size()) break;
      // Taken before the character is appended, so the output's length is its future index:
      // "Sa&ve" becomes "Save" with unit 2 marked. If several characters are marked, the last one
      // wins.
      if (s[i] != u'&') out.underlineUnit = out.text.size();
    }
    out.text += s[i];
  }
  return out;
}

// CR, LF and CR LF each end one line. Text ending in a break yields a final empty line, and empty
// text yields one empty line. The views point into the caller's text.
std::vector<std::u16string_view> splitLines(std::u16string_view s) {
  std::vector<std::u16string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'\r' && s[i] != u'\n') continue;
    lines.push_back(s.substr(start, i - start));
    if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  lines.push_back(s.substr(start));
  return lines;
}

// Greedy wrapping at spaces; a word wider than the box keeps a line of its own.
void wrap(RealFont& font, const Line& line, int64_t maxWidth, int tabStop, std::vector<Line>& out) {
  std::u16string_view s = line.text;
  size_t start = 0;
  // The body runs at least once, so an empty line still produces a piece and keeps its height in
  // the layout.
  do {
    int64_t x = 0;
    size_t i = start, lastSpace = SIZE_MAX;
    for (; i < s.size(); ++i) {
      int w = unitAdvance(font, s, i, x, tabStop);
      // The first unit is accepted however narrow the box is, so each pass makes progress and the
      // loop ends.
      if (x + w > maxWidth && i > start) break;
      x += w;
      if (s[i] == u' ') lastSpace = i;
    }
    size_t end, next;
    if (i == s.size()) {
      end = next = s.size();
    } else if (lastSpace != SIZE_MAX) {
      // With advances of 10 and a width of 50, "ab cdef" overflows at "e"; the break goes back to
      // the space, giving "ab", and the next piece starts at "c".
      end = lastSpace;
      next = lastSpace + 1;
    } else {
      // No space was met before the overflow, so the piece runs on to the end of the word, past
      // the box width.
      end = i;
      while (end < s.size() && s[end] != u' ') ++end;
      next = end;
    }
    while (next < s.size() && s[next] == u' ') ++next;
    // Spaces at the break belong to neither piece. The underline index is moved to the new start
    // and kept only if its character is in this piece.
    Line piece{std::u16string(s.substr(start, end - start))};
    if (line.underlineUnit >= start && line.underlineUnit < end) piece.underlineUnit = line.underlineUnit - start;
    out.push_back(std::move(piece));
    start = next;
  } while (start < s.size());
}

// Cuts a line that is too wide and ends it with "...".
void addEllipsis(RealFont& font, Line& line, int64_t maxWidth, int tabStop) {
  std::vector<int> adv = advancesOf(font, line.text, tabStop);
  if (sum(adv) <= maxWidth) return;
  const std::u16string dots = u"...";
  // Room is negative when the box is narrower than the dots; nothing of the text is then kept and
  // the line becomes just "...".
  int64_t room = maxWidth - sum(advancesOf(font, dots));
  size_t keep = 0;
  for (int64_t x = 0; keep < adv.size() && x + adv[keep] <= room; ++keep) x += adv[keep];
  if (keep > 0 && isHigh(line.text[keep - 1])) --keep;  // never half a pair
  line.text = line.text.substr(0, keep) + dots;
  // A marked character that was cut off must not pass its underline to one of the dots.
  if (line.underlineUnit >= keep) line.underlineUnit = SIZE_MAX;
}

size_t lengthOf(const WCHAR* text, int count) {
  // A count of zero or more is taken as given, embedded zeros included; a negative one means the
  // text is zero-terminated.
  if (count >= 0) return size_t(count);
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const int* dx) {
  if (!text && count) return 0;
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    auto font = fontOf(dc);
    const RECT* clip = (options & ETO_CLIPPED) && rect ? rect : nullptr;
    Painter painter(dc, clip);
    // The rectangle is filled before the font is checked, so a call with no text can serve as a
    // plain fill.
    if ((options & ETO_OPAQUE) && rect) painter.fillRect(*rect, painter.toRaw(dc.bkColor));
    if (!font) return count == 0 ? 1 : 0;
    std::u16string_view s(text ? text : u"", count);
    // Caller-supplied spacing has one entry per UTF-16 unit and replaces the font's advances
    // entirely.
    std::vector<int> adv = dx ? std::vector<int>(dx, dx + count) : advancesOf(*font, s);
    bool updateCp = dc.textAlign & TA_UPDATECP;
    // With TA_UPDATECP the x and y arguments are ignored and the text starts at the current
    // position.
    POINT ref = updateCp ? dc.currentPosition : POINT{x, y};
    RunStyle style{dc.textAlign, dc.bkMode == OPAQUE};
    int64_t width = drawRun(painter, dc, *font, ref.x, ref.y, s, adv, style);
    if (updateCp) {
      double a = font->angle();
      // The position moves to where further text should join: forward by the width for left
      // alignment, back for right, and not at all for centred.
      int sign = (dc.textAlign & 6) == TA_RIGHT ? -1 : ((dc.textAlign & 6) == TA_CENTER ? 0 : 1);
      // Clamped while still a double, because converting an out-of-range value to an integer is
      // undefined.
      dc.currentPosition.x = LONG(std::clamp<double>(ref.x + sign * std::cos(a) * double(width), INT32_MIN, INT32_MAX));
      dc.currentPosition.y = LONG(std::clamp<double>(ref.y - sign * std::sin(a) * double(width), INT32_MIN, INT32_MAX));
    }
    return 1;
  });
}

int DrawTextW(HDC hdc, const WCHAR* text, int count, RECT* rect, UINT format) {
  if (!text || !rect) return 0;
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    auto font = fontOf(dc);
    if (!font) return 0;
    std::u16string_view s(text, lengthOf(text, count));
    const TEXTMETRICW& m = font->metrics();
    if (s.empty()) {
      if (format & DT_CALCRECT) {
        rect->right = rect->left;
        rect->bottom = rect->top;
      }
      return 0;
    }
    // Tab stops lie eight average character widths apart. Zero turns them off, and a tab then
    // takes whatever advance the font gives it.
    int tabStop = (format & DT_EXPANDTABS) ? 8 * m.tmAveCharWidth : 0;
    int lineHeight = m.tmHeight + ((format & DT_EXTERNALLEADING) ? m.tmExternalLeading : 0);
    int64_t boxWidth = int64_t(rect->right) - rect->left;

    std::vector<Line> lines;
    std::vector<std::u16string_view> raw =
        (format & DT_SINGLELINE) ? std::vector<std::u16string_view>{s} : splitLines(s);
    for (std::u16string_view r : raw) {
      Line line = (format & DT_NOPREFIX) ? Line{std::u16string(r)} : stripPrefixes(r);
      // Wrapping and the ellipsis exclude each other: a wrapped line is never shortened. While
      // measuring, the ellipsis is skipped too, so DT_CALCRECT reports the full text's width.
      if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        wrap(*font, line, boxWidth, tabStop, lines);
      } else {
        if ((format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT)) addEllipsis(*font, line, boxWidth, tabStop);
        lines.push_back(std::move(line));
      }
    }
    int64_t total = int64_t(lineHeight) * int64_t(lines.size());
    int height = int(std::min<int64_t>(total, INT32_MAX));

    // Measuring changes only the right and bottom edges and returns before a painter exists, so
    // nothing is drawn.
    if (format & DT_CALCRECT) {
      int64_t widest = 0;
      for (const Line& line : lines) widest = std::max(widest, sum(advancesOf(*font, line.text, tabStop)));
      rect->right = LONG(std::min<int64_t>(rect->left + widest, INT32_MAX));
      rect->bottom = LONG(std::min<int64_t>(rect->top + total, INT32_MAX));
      return height;
    }

    int64_t top = rect->top;
    if (format & DT_SINGLELINE) {
      // A 16-pixel line in a box from 10 to 50 starts at 10 + (40 - 16) / 2 = 22. A line taller
      // than the box starts above its top.
      if (format & DT_VCENTER) top = rect->top + (int64_t(rect->bottom) - rect->top - lineHeight) / 2;
      else if (format & DT_BOTTOM) top = int64_t(rect->bottom) - lineHeight;
    }
    Painter painter(dc, (format & DT_NOCLIP) ? nullptr : rect);
    RunStyle style{TA_TOP | TA_LEFT, dc.bkMode == OPAQUE};
    int64_t y = top;
    for (const Line& line : lines) {
      std::vector<int> adv = advancesOf(*font, line.text, tabStop);
      int64_t width = sum(adv);
      int64_t x = rect->left;
      // A line wider than the box gets a negative offset here and sticks out on both sides when
      // centred, on the left when right-aligned.
      if (format & DT_CENTER) x = rect->left + (boxWidth - width) / 2;
      else if (format & DT_RIGHT) x = rect->right - width;
      style.underlineUnit = line.underlineUnit;
      drawRun(painter, dc, *font, double(x), double(y), line.text, adv, style);
      y += lineHeight;
    }
    // For vertically placed text the result is the distance from the box's top to the text's
    // bottom: 22 - 10 + 16 = 28 in the example above.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
      return int(std::clamp<int64_t>(top - rect->top + total, INT32_MIN, INT32_MAX));
    return height;
  });
}

BOOL GetTextExtentExPointW(HDC hdc, const WCHAR* text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
  // Unlike in DrawTextW, a negative count is an error here and does not ask for the terminator to
  // be found.
  if (count < 0 || (!text && count > 0)) return 0;
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    auto font = fontOf(dc);
    if (!font) return 0;
    std::vector<int> adv = advancesOf(*font, std::u16string_view(text ? text : u"", size_t(count)));
    int64_t x = 0;
    int fitting = 0;
    for (int i = 0; i < count; ++i) {
      x += adv[size_t(i)];
      // Only an unbroken run from the start counts. For advances 5, 7 and 6 with a limit of 12, dx
      // receives 5, 12 and 18 and two units fit. The second half of a surrogate pair adds no
      // width, so it fits whenever the first does.
      if (x <= maxExtent && fitting == i) fitting = i + 1;
      if (dx) dx[i] = int(std::min<int64_t>(x, INT32_MAX));
    }
    if (fit) *fit = fitting;
    // The size covers the whole text, not just the part that fits.
    if (size) *size = {LONG(std::min<int64_t>(x, INT32_MAX)), font->metrics().tmHeight};
    return 1;
  });
}

BOOL GetTextExtentPoint32W(HDC hdc, const WCHAR* text, int count, SIZE* size) {
  // The limit of 0 affects only the fit count, which is not requested here.
  return GetTextExtentExPointW(hdc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
  if (!metrics) return 0;
  return withDC(hdc, 0, [&](DeviceContext& dc) {
    auto font = fontOf(dc);
    if (!font) return 0;
    *metrics = font->metrics();
    return 1;
  });
}

}  // namespace platform::gdi
