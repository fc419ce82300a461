// Block transfers between contexts (BitBlt) and pattern fills (PatBlt) with ternary
// raster operations, converting between pixel formats on the way.
#include <algorithm>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/Rop.h"
#include "platform/gdi/WindowDC.h"

namespace platform::gdi {

namespace {

struct Source {
  std::shared_ptr<Bitmap> bits;
  int dx = 0, dy = 0;  // source target pixel = destination target pixel + (dx, dy)
  uint32_t bkRaw = 0;  // the source context's background colour, for colour to mono
};

// Turns a source pixel into a destination pixel: monochrome sources take the
// destination's text colour for 0 and background colour for 1; colour sources become
// 1 in a monochrome destination where they have the source's background colour.
struct Converter {
  int srcBpp, dstBpp;
  const Bitmap* src;
  const Bitmap* dst;
  uint32_t zeroRaw, oneRaw, srcBkRaw;
  uint32_t operator()(uint32_t v) const {
    if (srcBpp == dstBpp) return v;
    if (srcBpp == 1) return v ? oneRaw : zeroRaw;
    if (dstBpp == 1) return v == srcBkRaw ? 1 : 0;
    return dst->toRaw(src->toColor(v));
  }
};

void transfer(DeviceContext& dst, const DeviceContext* srcDc, RECT logical, int srcX, int srcY, DWORD rop) {
  uint8_t code = rop3Index(rop);
  Painter painter(dst);
  Bitmap& target = painter.target();
  uint32_t mask = target.rawMask();
  uint32_t pattern = 0;
  if (dst.brushData && dst.brushData->brush.lbStyle == BS_SOLID) pattern = target.toRaw(dst.brushData->brush.lbColor);

  Source source;
  if (srcDc) {
    source.bits = srcDc->target;
    auto offset = [](int64_t v) { return int(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30)); };
    source.dx = offset(int64_t(srcDc->origin.x) + srcX - (int64_t(dst.origin.x) + logical.left));
    source.dy = offset(int64_t(srcDc->origin.y) + srcY - (int64_t(dst.origin.y) + logical.top));
    source.bkRaw = source.bits->toRaw(srcDc->bkColor);
  }
  RECT area = offsetRect(logical, dst.origin.x, dst.origin.y);
  if (srcDc) {
    RECT available = offsetRect({0, 0, source.bits->width(), source.bits->height()}, -source.dx, -source.dy);
    if (!intersect(area, area, available)) return;
    if (source.bits == dst.target) {
      // Overlapping copies within one bitmap read from a snapshot of the source area.
      auto copy = Bitmap::create(area.right - area.left, area.bottom - area.top, source.bits->bitsPerPixel());
      if (!copy) return;
      for (int y = 0; y < copy->height(); ++y)
        for (int x = 0; x < copy->width(); ++x)
          copy->setRaw(x, y, source.bits->raw(area.left + source.dx + x, area.top + source.dy + y));
      source.bits = copy;
      source.dx = -area.left;
      source.dy = -area.top;
    }
  }
  Converter convert{};
  if (srcDc) {
    convert = {source.bits->bitsPerPixel(), target.bitsPerPixel(), source.bits.get(), &target,
               target.toRaw(dst.textColor), target.toRaw(dst.bkColor), source.bkRaw};
  }
  const bool rowCopy = srcDc && rop == SRCCOPY && convert.srcBpp == convert.dstBpp && target.bitsPerPixel() % 8 == 0;
  for (const RECT& c : painter.clipRects()) {
    RECT part;
    if (!intersect(part, area, c)) continue;
    for (int y = part.top; y < part.bottom; ++y) {
      if (rowCopy) {
        // Same format, whole bytes: the row as it stands (overlaps read from the snapshot).
        const size_t size = size_t(target.bitsPerPixel() / 8);
        std::memcpy(target.row(y) + size * part.left, source.bits->row(y + source.dy) + size * (part.left + source.dx),
                    size * (part.right - part.left));
        continue;
      }
      for (int x = part.left; x < part.right; ++x) {
        uint32_t s = srcDc ? convert(source.bits->raw(x + source.dx, y + source.dy)) : 0;
        uint32_t out = rop == SRCCOPY ? s : applyRop3(code, pattern, s, target.raw(x, y)) & mask;
        target.setRaw(x, y, out);
      }
    }
    painter.touched(part);
  }
}

}  // namespace

BOOL BitBlt(HDC hdcDst, int x, int y, int width, int height, HDC hdcSrc, int srcX, int srcY, DWORD rop) {
  refreshWindowDC(hdcDst);
  refreshWindowDC(hdcSrc);
  GdiLock lock(gdiMutex());
  auto dst = findDC(hdcDst);
  if (!dst || !dst->target) return 0;
  bool needsSource = rop3UsesSource(rop3Index(rop));
  auto src = needsSource ? findDC(hdcSrc) : nullptr;
  if (needsSource && (!src || !src->target)) return 0;
  if (width <= 0 || height <= 0) return 1;
  RECT logical = {x, y, LONG(std::min<int64_t>(int64_t(x) + width, INT32_MAX)),
                  LONG(std::min<int64_t>(int64_t(y) + height, INT32_MAX))};
  transfer(*dst, src.get(), logical, srcX, srcY, rop);
  return 1;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (rop3UsesSource(rop3Index(rop))) return 0;
  return BitBlt(hdc, x, y, width, height, 0, 0, 0, rop);
}

}  // namespace platform::gdi
