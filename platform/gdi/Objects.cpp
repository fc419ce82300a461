// Creating, selecting, describing and deleting graphics objects.
#include <algorithm>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Screen.h"

namespace platform::gdi {

namespace {

// A null out asks for the size needed and ignores size. Otherwise at most recordSize bytes are
// written and their count returned, so a short buffer gets a truncated record: size 10 for the
// 16-byte LOGPEN copies 10 bytes and returns 10.
int copyOut(const void* record, int recordSize, int size, void* out) {
  if (!out) return recordSize;
  if (size <= 0) return 0;
  int n = std::min(size, recordSize);
  std::memcpy(out, record, size_t(n));
  return n;
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
  // Even a lookup needs the lock, since stock handles are created on first use and may add to the
  // table.
  GdiLock lock(gdiMutex());
  return stockObject(index);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // A negative style turns into a huge UINT here and fails the range check in CreatePenIndirect.
  // That function takes the lock; holding it here as well would deadlock, because std::mutex is
  // not recursive.
  LOGPEN pen{UINT(style), {width, 0}, color};
  return CreatePenIndirect(&pen);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen || pen->lopnStyle > PS_INSIDEFRAME) return 0;
  LOGPEN p = *pen;
  p.lopnColor &= 0xFFFFFF;
  GdiLock lock(gdiMutex());
  return addObject(std::make_shared<PenObject>(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH brush{BS_SOLID, color & 0xFFFFFF, 0};
  return CreateBrushIndirect(&brush);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  // Only solid and null brushes are drawn with; pattern and hatch brushes are refused.
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return 0;
  GdiLock lock(gdiMutex());
  return addObject(std::make_shared<BrushObject>(*brush));
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return 0;
  LOGFONTW f = *font;
  f.lfFaceName[LF_FACESIZE - 1] = 0;  // a name without terminator is cut to 31 characters
  GdiLock lock(gdiMutex());
  return addObject(std::make_shared<FontObject>(f));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return 0;
  auto bitmap = Bitmap::create(width, height, int(bitsPerPixel));
  if (!bitmap) return 0;
  // The rows in bits must be spaced by the new bitmap's own stride, height times stride bytes in
  // all: row 2 is read from offset 2 * stride.
  if (bits) {
    const uint8_t* in = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < height; ++y) std::memcpy(bitmap->row(y), in + size_t(y) * bitmap->stride(), size_t(bitmap->stride()));
  }
  // No other thread can reach the bitmap before it has a handle, so allocation and copying run
  // outside the lock.
  GdiLock lock(gdiMutex());
  return addObject(std::make_shared<BitmapObject>(std::move(bitmap)));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc || !dc->target) return 0;
  // As on the device, a memory context that still holds its 1 by 1 stock bitmap makes
  // monochrome bitmaps; window contexts make bitmaps of the screen's format.
  int bpp = dc->isWindow ? screenBitmap()->bitsPerPixel() : dc->target->bitsPerPixel();
  auto bitmap = Bitmap::create(width, height, bpp);
  if (!bitmap) return 0;
  return addObject(std::make_shared<BitmapObject>(std::move(bitmap)));
}

// The given context is only checked, nothing is copied from it, and 0 is accepted. Stock objects
// fill all four slots, so the first SelectObject of each kind has a previous handle to return.
HDC CreateCompatibleDC(HDC hdc) {
  GdiLock lock(gdiMutex());
  if (hdc != 0 && !findDC(hdc)) return 0;
  auto dc = std::make_shared<DeviceContext>();
  selectInto(*dc, stockObject(BLACK_PEN), findObject(stockObject(BLACK_PEN)));
  selectInto(*dc, stockObject(WHITE_BRUSH), findObject(stockObject(WHITE_BRUSH)));
  selectInto(*dc, stockObject(SYSTEM_FONT), findObject(stockObject(SYSTEM_FONT)));
  selectInto(*dc, stockBitmap(), findObject(stockBitmap()));
  HDC handle = addObject(dc);
  // Without a handle the context is about to be destroyed, so it gives up its stock objects first,
  // as in DeleteDC.
  if (!handle) deselectAll(*dc);
  return handle;
}

BOOL DeleteDC(HDC hdc) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc || dc->isWindow) return 0;
  // Must happen before the context goes: a bitmap still counted as selected could be neither
  // deleted nor selected into another context.
  deselectAll(*dc);
  removeObject(hdc);
  return 1;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiLock lock(gdiMutex());
  auto o = findObject(object);
  if (!o || o->kind == GdiKind::DC) return 0;
  // Stock objects report success but stay in the table. Testing this before the count means a
  // stock pen held by ten contexts still gives 1, not 0.
  if (o->stock) return 1;
  if (o->selectCount > 0) return 0;
  removeObject(object);
  return 1;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  auto o = findObject(object);
  if (!dc || !o || o->kind == GdiKind::DC) return 0;
  if (o->kind == GdiKind::Bitmap) {
    // A bitmap lives in at most one memory context (the stock bitmap in any number).
    if (dc->isWindow) return 0;
    // Must precede the count test: a bitmap already held by this context has a nonzero selectCount
    // and would be refused below.
    if (object == dc->bitmap) return object;
    if (!o->stock && o->selectCount > 0) return 0;
  }
  return selectInto(*dc, object, o);
}

int GetObjectW(HGDIOBJ object, int size, void* out) {
  GdiLock lock(gdiMutex());
  auto o = findObject(object);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::Pen: {
      const LOGPEN& p = static_cast<PenObject&>(*o).pen;
      return copyOut(&p, sizeof p, size, out);
    }
    case GdiKind::Brush: {
      const LOGBRUSH& b = static_cast<BrushObject&>(*o).brush;
      return copyOut(&b, sizeof b, size, out);
    }
    case GdiKind::Font: {
      const LOGFONTW& f = static_cast<FontObject&>(*o).font;
      return copyOut(&f, sizeof f, size, out);
    }
    case GdiKind::Bitmap: {
      const Bitmap& bits = *static_cast<BitmapObject&>(*o).bits;
      // Built for this call from the bitmap's properties; fields not set here keep their defaults,
      // so bmBits stays 0.
      BITMAP b;
      b.bmWidth = bits.width();
      b.bmHeight = bits.height();
      b.bmWidthBytes = bits.stride();
      b.bmBitsPixel = WORD(bits.bitsPerPixel());
      return copyOut(&b, sizeof b, size, out);
    }
    case GdiKind::DC: break;
  }
  return 0;
}

DWORD GetObjectType(HGDIOBJ object) {
  GdiLock lock(gdiMutex());
  auto o = findObject(object);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    // Both sorts of context share one kind, so isWindow decides the type reported.
    case GdiKind::DC: return static_cast<DeviceContext&>(*o).isWindow ? OBJ_DC : OBJ_MEMDC;
  }
  return 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc) return 0;
  switch (type) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font;
    case OBJ_BITMAP: return dc->bitmap;
    default: return 0;
  }
}

}  // namespace platform::gdi
