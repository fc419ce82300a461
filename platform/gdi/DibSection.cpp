// DIB sections and loaded bitmap files as graphics objects.
#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiObjects.h"

namespace platform::gdi {

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  // Cleared ahead of the checks, so the caller finds a null pointer after every failure below.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS) return 0;
  // The header says how much of the table there is; read no more than that.
  const auto* bytes = reinterpret_cast<const uint8_t*>(info);
  auto format = parseDibHeader({bytes, sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)});
  if (!format || format->compression == BI_RLE8 || format->compression == BI_RLE4) return 0;
  auto bitmap = Bitmap::createDib(format->width, format->height, format->layout, format->topDown);
  if (!bitmap) return 0;
  GdiLock lock(gdiMutex());
  if (hdc && !findDC(hdc)) return 0;
  HBITMAP handle = addObject(std::make_shared<BitmapObject>(bitmap));
  // The pixels belong to the bitmap object, so the pointer is handed out only once a handle
  // exists. If addObject fails, the bitmap is released on return and the caller keeps null.
  if (handle && bits) *bits = bitmap->bits();
  return handle;
}

HBITMAP loadBitmapFile(std::span<const uint8_t> file) {
  auto bitmap = decodeBitmapFile(file);
  if (!bitmap) return 0;
  GdiLock lock(gdiMutex());
  return addObject(std::make_shared<BitmapObject>(std::move(bitmap)));
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  GdiLock lock(gdiMutex());
  auto dc = findDC(hdc);
  if (!dc || !dc->target || !colors) return 0;
  const auto& palette = dc->target->layout().palette;
  UINT n = 0;
  // Stops at the end of the palette: with 256 entries, start 250 and count 10, six colours are
  // written and 6 is returned. A start past the end gives 0.
  for (; n < count && start + n < palette.size(); ++n) {
    COLORREF c = palette[start + n];
    // RGBQUAD stores blue first.
    colors[n] = {GetBValue(c), GetGValue(c), GetRValue(c), 0};
  }
  return n;
}

}  // namespace platform::gdi
