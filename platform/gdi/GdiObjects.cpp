// Graphics objects: their records, the handle table that names them, the stock
// objects, and the device's calls that create, select, describe and delete them.
#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/handles/HandleTags.h"

namespace platform::gdi {

namespace {

// Up to 65534 objects at once, with 12 bits of generation.
struct GdiHandleKind {
  static constexpr handles::HandleLayout layout = handles::taggedLayout(handles::kGdiTag, 16);
};
using GdiHandle = handles::Handle<GdiHandleKind>;

// The state shared by all graphics calls, to be touched only with gdiMutex held. Stock slots that
// are never filled stay 0, which callers see as failure.
struct Table {
  handles::HandleTable<std::shared_ptr<GdiObject>, GdiHandleKind> objects;
  std::array<HGDIOBJ, 16> stock{};
  HBITMAP stockBitmap = 0;
  bool stockMade = false;
};

// Shared by the cases of GetObjectW. A null out asks for the full size; a short buffer gets only
// the first bytes, so size 8 for a 16-byte record copies 8 and returns 8.
int copyOut(const void* record, int recordSize, int size, void* out) {
  if (!out) return recordSize;
  if (size <= 0) return 0;
  int n = std::min(size, recordSize);
  std::memcpy(out, record, size_t(n));
  return n;
}

Table& table() {
  static Table t;
  return t;
}

// The flag must be set for every object made here: it lets DeleteObject report success without
// removing it and lets the stock bitmap sit in several contexts at once.
HGDIOBJ makeStock(std::shared_ptr<GdiObject> object) {
  object->stock = true;
  return addObject(std::move(object));
}

void makeStockObjects(Table& t) {
  // Never reset, so creation is attempted once; an object that could not be added is not tried
  // again. The helpers below reach the table through addObject and table, not stockTable, so they
  // do not come back here.
  t.stockMade = true;
  auto brush = [](COLORREF c, UINT style = BS_SOLID) {
    return makeStock(std::make_shared<BrushObject>(LOGBRUSH{style, c, 0}));
  };
  auto pen = [](COLORREF c, UINT style = PS_SOLID) {
    return makeStock(std::make_shared<PenObject>(LOGPEN{style, {1, 0}, c}));
  };
  // Indexes 9 to 12, 14 and 15 are left at 0, so asking for DEFAULT_PALETTE yields 0.
  t.stock[WHITE_BRUSH] = brush(0xFFFFFF);
  t.stock[LTGRAY_BRUSH] = brush(0xC0C0C0);
  t.stock[GRAY_BRUSH] = brush(0x808080);
  t.stock[DKGRAY_BRUSH] = brush(0x404040);
  t.stock[BLACK_BRUSH] = brush(0);
  t.stock[NULL_BRUSH] = brush(0, BS_NULL);
  t.stock[WHITE_PEN] = pen(0xFFFFFF);
  t.stock[BLACK_PEN] = pen(0);
  t.stock[NULL_PEN] = pen(0, PS_NULL);
  t.stock[SYSTEM_FONT] = makeStock(std::make_shared<FontObject>(systemLogFont()));
  t.stockBitmap = makeStock(std::make_shared<BitmapObject>(Bitmap::create(1, 1, 1)));
}

// Stock objects are made on first use. The check of stockMade is not synchronized, so the caller
// must already hold the lock.
Table& stockTable() {
  Table& t = table();
  if (!t.stockMade) makeStockObjects(t);
  return t;
}

}  // namespace

// One mutex guards the handle table, the objects and the contexts. It is not recursive: a function
// that holds it must use the unlocked helpers such as stockObject and findObject, because calling
// GetStockObject or another locking function would deadlock.
std::mutex& gdiMutex() {
  static std::mutex m;
  return m;
}

const LOGFONTW& systemLogFont() {
  // DejaVu Sans with a 13-pixel cell (about 11 pixels to the em), which reads like the
  // device's system font on a 240 by 320 screen.
  static const LOGFONTW font = [] {
    LOGFONTW f;
    f.lfHeight = 13;
    f.lfWeight = FW_NORMAL;
    const char16_t name[] = u"DejaVu Sans";
    for (size_t i = 0; i < sizeof name / sizeof name[0]; ++i) f.lfFaceName[i] = name[i];
    return f;
  }();
  return font;
}

// Needs the lock held. The table takes a share in the object, and callers treat a result of 0 as
// failure.
HGDIOBJ addObject(std::shared_ptr<GdiObject> object) { return table().objects.insert(std::move(object)).value(); }

// Returns a shared pointer of its own rather than a reference into the table, so the object
// outlives a removal of its handle while the caller works with it.
std::shared_ptr<GdiObject> findObject(HGDIOBJ handle) {
  const std::shared_ptr<GdiObject>* object = table().objects.find(GdiHandle::fromValue(handle));
  return object ? *object : nullptr;
}

void removeObject(HGDIOBJ handle) { table().objects.remove(GdiHandle::fromValue(handle)); }

// An index outside the array gives 0, as does an unfilled slot.
HGDIOBJ stockObject(int index) {
  if (index < 0 || index >= int(stockTable().stock.size())) return 0;
  return stockTable().stock[size_t(index)];
}

HBITMAP stockBitmap() { return stockTable().stockBitmap; }

// Puts the object into the slot of its kind and returns the handle that was there. The object must
// not be null, and handle must name it, since nothing here compares the two. Rules about which
// bitmaps may be selected are enforced by SelectObject, not here.
HGDIOBJ selectInto(DeviceContext& dc, HGDIOBJ handle, const std::shared_ptr<GdiObject>& object) {
  auto swap = [&](HGDIOBJ& slot, auto& data) {
    using T = typename std::decay_t<decltype(data)>::element_type;
    HGDIOBJ previous = slot;
    // selectCount is the number of contexts holding the object, and DeleteObject relies on it.
    // Selecting the same object again lowers and then raises it, leaving it unchanged.
    if (data) --data->selectCount;
    // The cast is unchecked; it is right only because the switch below pairs each kind with its
    // own slot.
    data = std::static_pointer_cast<T>(object);
    ++data->selectCount;
    slot = handle;
    return previous;
  };
  switch (object->kind) {
    case GdiKind::Pen: return swap(dc.pen, dc.penData);
    case GdiKind::Brush: return swap(dc.brush, dc.brushData);
    case GdiKind::Font: return swap(dc.font, dc.fontData);
    case GdiKind::Bitmap: {
      HGDIOBJ previous = swap(dc.bitmap, dc.bitmapData);
      // Drawing goes to target, so it has to follow the bitmap, or output would still land in the
      // previous one.
      dc.target = dc.bitmapData->bits;
      return previous;
    }
    case GdiKind::DC: break;
  }
  return 0;
}

// Gives back the counts taken by selectInto. Releasing the shared pointers alone would not lower
// selectCount, and DeleteObject would go on refusing those objects.
void deselectAll(DeviceContext& dc) {
  auto drop = [](auto& data) {
    if (data) --data->selectCount;
    data.reset();
  };
  drop(dc.penData);
  drop(dc.brushData);
  drop(dc.fontData);
  drop(dc.bitmapData);
  dc.pen = dc.brush = dc.font = dc.bitmap = 0;
}

// --- the device's object calls ----------------------------------------------------

HGDIOBJ GetStockObject(int index) {
  GdiLock lock(gdiMutex());
  return stockObject(index);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Takes no lock, because CreatePenIndirect does. A negative style turns into a huge unsigned
  // number there and is refused.
  LOGPEN pen{UINT(style), {width, 0}, color};
  return CreatePenIndirect(&pen);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen || pen->lopnStyle > PS_INSIDEFRAME) return 0;
  LOGPEN p = *pen;
  // Keeps the 24 colour bits and drops the top byte.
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
  if (bits) {
    const uint8_t* in = static_cast<const uint8_t*>(bits);
    // The caller's rows must be spaced by the bitmap's own stride, so the buffer has to hold
    // height times stride bytes.
    for (int y = 0; y < height; ++y) std::memcpy(bitmap->row(y), in + size_t(y) * bitmap->stride(), size_t(bitmap->stride()));
  }
  GdiLock lock(gdiMutex());
  return addObject(std::make_shared<BitmapObject>(std::move(bitmap)));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  // Held from the start, since the context and its target are read to choose the format.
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

HDC CreateCompatibleDC(HDC hdc) {
  GdiLock lock(gdiMutex());
  // The given context is only checked for existence; the new one starts from stock objects and
  // takes over none of its settings.
  if (hdc != 0 && !findDC(hdc)) return 0;
  auto dc = std::make_shared<DeviceContext>();
  selectInto(*dc, stockObject(BLACK_PEN), findObject(stockObject(BLACK_PEN)));
  selectInto(*dc, stockObject(WHITE_BRUSH), findObject(stockObject(WHITE_BRUSH)));
  selectInto(*dc, stockObject(SYSTEM_FONT), findObject(stockObject(SYSTEM_FONT)));
  selectInto(*dc, stockBitmap(), findObject(stockBitmap()));
  HDC handle = addObject(dc);
  // The selections above raised the counts of the stock objects, so they are given back when no
  // handle could be made.
  if (!handle) deselectAll(*dc);
  return handle;
}

BOOL DeleteDC(HDC hdc) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc || dc->isWindow) return 0;
  // Done before the handle goes, so pens, brushes, fonts and bitmaps the context held can be
  // deleted afterwards.
  deselectAll(*dc);
  removeObject(hdc);
  return 1;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiLock lock(gdiMutex());
  auto o = findObject(object);
  if (!o || o->kind == GdiKind::DC) return 0;
  // Must come before the count test: a stock object is usually selected somewhere, and deleting it
  // should still report success while leaving it in place.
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
    // The bitmap already held here has a count of 1, so without this early return the next test
    // would refuse to select it again.
    if (object == dc->bitmap) return object;
    if (!o->stock && o->selectCount > 0) return 0;
  }
  return selectInto(*dc, object, o);
}

// The kind stored in the object selects the record, so the casts match what was created. A context
// has no record to describe and gives 0.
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
    // Contexts share the handle table with the other objects, and one kind covers both sorts;
    // isWindow tells them apart.
    case GdiKind::DC: return static_cast<DeviceContext&>(*o).isWindow ? OBJ_DC : OBJ_MEMDC;
  }
  return 0;
}

// Returns the handle recorded by selectInto, so it can be passed back to SelectObject later. Types
// without a slot in the context give 0.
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
