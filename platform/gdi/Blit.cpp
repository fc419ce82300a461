// Block transfers between contexts (BitBlt, StretchBlt) and pattern fills (PatBlt)
// with ternary raster operations, converting between pixel formats on the way.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/Rop.h"
#include "platform/gdi/WindowDC.h"

namespace platform::gdi {

namespace {

LONG clampCoord(int64_t v) { return LONG(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30)); }

// Turns a source pixel into a destination pixel: monochrome sources take the
// destination's text colour for 0 and background colour for 1; colour sources become
// 1 in a monochrome destination where they have the source's background colour.
struct Converter {
  const Bitmap* src = nullptr;
  const Bitmap* dst = nullptr;
  bool same = true;
  uint32_t zeroRaw = 0, oneRaw = 0, srcBkRaw = 0;
  uint32_t operator()(uint32_t v) const {
    if (same) return v;
    if (src->monochrome()) return v ? oneRaw : zeroRaw;
    if (dst->monochrome()) return v == srcBkRaw ? 1 : 0;
    return dst->toRaw(src->toColor(v));
  }
};

// One axis of a transfer: destination pixels [start, start + extent) of the target
// take source pixels from [srcStart, srcStart + srcExtent), scaled, mirrored when
// the two extents have opposite signs.
struct Axis {
  int64_t start, extent, srcStart, srcExtent;
  bool flip;
  Axis(int64_t dstPos, int64_t dstExt, int64_t srcPos, int64_t srcExt) {
    flip = (dstExt < 0) != (srcExt < 0);
    if (dstExt < 0) dstPos += dstExt, dstExt = -dstExt;
    if (srcExt < 0) srcPos += srcExt, srcExt = -srcExt;
    start = dstPos, extent = dstExt, srcStart = srcPos, srcExtent = srcExt;
  }
  // Source coordinate of destination pixel d (start <= d < start + extent).
  int64_t source(int64_t d) const {
    int64_t i = d - start;
    int64_t j = extent == srcExtent ? i : (2 * i + 1) * srcExtent / (2 * extent);
    return srcStart + (flip ? srcExtent - 1 - j : j);
  }
};

struct Transfer {
  DeviceContext& dst;
  const DeviceContext* src;  // null when the operation reads no source
  RECT logical;              // destination, normalised
  Axis ax, ay;               // in target coordinates
  DWORD rop;
};

void transfer(Transfer& t) {
  uint8_t code = rop3Index(t.rop);
  Painter painter(t.dst);
  Bitmap& target = painter.target();
  const uint32_t mask = target.rawMask();
  uint32_t pattern = 0;
  if (t.dst.brushData && t.dst.brushData->brush.lbStyle == BS_SOLID)
    pattern = target.toRaw(t.dst.brushData->brush.lbColor);

  RECT area = offsetRect(t.logical, t.dst.origin.x, t.dst.origin.y);
  if (!intersect(area, area, {0, 0, target.width(), target.height()})) return;

  std::shared_ptr<Bitmap> source;
  Converter convert;
  // Unscaled transfers read source pixel (x + dx, y + dy); scaled ones look up the
  // source column and row of each destination column and row (-1: none).
  const bool straight = t.src && t.ax.extent == t.ax.srcExtent && t.ay.extent == t.ay.srcExtent && !t.ax.flip &&
                        !t.ay.flip;
  int dx = 0, dy = 0;
  std::vector<int> columns, rows;
  if (t.src) {
    source = t.src->target;
    if (straight) {
      dx = clampCoord(t.ax.srcStart - t.ax.start);
      dy = clampCoord(t.ay.srcStart - t.ay.start);
      RECT available = offsetRect({0, 0, source->width(), source->height()}, -dx, -dy);
      if (!intersect(area, area, available)) return;
    } else {
      columns.resize(size_t(area.right - area.left));
      rows.resize(size_t(area.bottom - area.top));
      auto fillAxis = [](std::vector<int>& out, const Axis& a, int from, int limit) {
        for (size_t i = 0; i < out.size(); ++i) {
          int64_t s = a.source(from + int64_t(i));
          out[i] = s >= 0 && s < limit ? int(s) : -1;
        }
      };
      fillAxis(columns, t.ax, area.left, source->width());
      fillAxis(rows, t.ay, area.top, source->height());
    }
    if (source == t.dst.target) {
      // Overlapping copies within one bitmap read from a snapshot of the source.
      source = std::make_shared<Bitmap>(*source);
    }
    convert = {source.get(), &target, source->layout() == target.layout(), target.toRaw(t.dst.textColor),
               target.toRaw(t.dst.bkColor), source->toRaw(t.src->bkColor)};
  }
  auto sourceX = [&](int x) { return straight ? x + dx : columns[size_t(x - area.left)]; };
  auto sourceY = [&](int y) { return straight ? y + dy : rows[size_t(y - area.top)]; };
  const bool rowCopy = straight && t.rop == SRCCOPY && convert.same && target.bitsPerPixel() % 8 == 0;
  const size_t pixelBytes = size_t(target.bitsPerPixel() / 8);
  for (const RECT& c : painter.clipRects()) {
    RECT part;
    if (!intersect(part, area, c)) continue;
    if (rowCopy && part.left == 0 && part.right == target.width() && dx == 0 && source->width() == target.width() &&
        source->stride() == target.stride() && source->bottomUp() == target.bottomUp()) {
      // Whole rows of the same layout: the block of them at once.
      const int first = target.bottomUp() ? part.bottom - 1 : part.top;
      std::memcpy(target.row(first), source->row(first + dy), size_t(target.stride()) * (part.bottom - part.top));
      painter.touched(part);
      continue;
    }
    for (int y = part.top; y < part.bottom; ++y) {
      const int sy = t.src ? sourceY(y) : 0;
      if (sy < 0) continue;
      if (rowCopy) {
        // Same format, whole bytes: the row as it stands.
        std::memcpy(target.row(y) + pixelBytes * part.left, source->row(sy) + pixelBytes * (part.left + dx),
                    pixelBytes * (part.right - part.left));
        continue;
      }
      for (int x = part.left; x < part.right; ++x) {
        uint32_t s = 0;
        if (t.src) {
          const int sx = sourceX(x);
          if (sx < 0) continue;
          s = convert(source->raw(sx, sy));
        }
        uint32_t out = t.rop == SRCCOPY ? s : applyRop3(code, pattern, s, target.raw(x, y)) & mask;
        target.setRaw(x, y, out);
      }
    }
    painter.touched(part);
  }
}

BOOL blit(HDC hdcDst, int x, int y, int width, int height, HDC hdcSrc, int srcX, int srcY, int srcWidth,
          int srcHeight, DWORD rop) {
  refreshWindowDC(hdcDst);
  refreshWindowDC(hdcSrc);
  GdiLock lock(gdiMutex());
  auto dst = findDC(hdcDst);
  if (!dst || !dst->target) return 0;
  bool needsSource = rop3UsesSource(rop3Index(rop));
  auto src = needsSource ? findDC(hdcSrc) : nullptr;
  if (needsSource && (!src || !src->target)) return 0;
  if (width == 0 || height == 0 || (needsSource && (srcWidth == 0 || srcHeight == 0))) return 1;
  Axis ax(int64_t(x) + dst->origin.x, width, src ? int64_t(srcX) + src->origin.x : 0, srcWidth);
  Axis ay(int64_t(y) + dst->origin.y, height, src ? int64_t(srcY) + src->origin.y : 0, srcHeight);
  RECT logical{clampCoord(ax.start - dst->origin.x), clampCoord(ay.start - dst->origin.y),
               clampCoord(ax.start + ax.extent - dst->origin.x), clampCoord(ay.start + ay.extent - dst->origin.y)};
  Transfer t{*dst, src.get(), logical, ax, ay, rop};
  transfer(t);
  return 1;
}

}  // namespace

BOOL BitBlt(HDC hdcDst, int x, int y, int width, int height, HDC hdcSrc, int srcX, int srcY, DWORD rop) {
  // Negative sizes copy nothing here (StretchBlt mirrors with them).
  if (width < 0 || height < 0) width = height = 0;
  return blit(hdcDst, x, y, width, height, hdcSrc, srcX, srcY, width, height, rop);
}

BOOL StretchBlt(HDC hdcDst, int x, int y, int width, int height, HDC hdcSrc, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
  return blit(hdcDst, x, y, width, height, hdcSrc, srcX, srcY, srcWidth, srcHeight, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (rop3UsesSource(rop3Index(rop))) return 0;
  return BitBlt(hdc, x, y, width, height, 0, 0, 0, rop);
}

}  // namespace platform::gdi
