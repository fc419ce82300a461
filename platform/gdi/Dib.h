// Device-independent bitmaps: reading information headers and colour tables (of
// sections and of bitmap files), decoding bitmap files (BMP) of every depth the
// device reads (1, 2, 4, 8 with tables, RLE8 and RLE4; 16 and 32 with or without
// masks; 24), and the fixed 256-colour palette of pictures without a table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

struct DibFormat {
  int width = 0, height = 0;
  bool topDown = false;
  DWORD compression = BI_RGB;
  PixelLayout layout;
  size_t headerBytes = 0;  // information header, masks and colour table
};

// The format an information header and its table describe; nullopt for a header that
// is short, inconsistent or of a depth or compression the device does not read.
std::optional<DibFormat> parseDibHeader(std::span<const uint8_t> info);

// A bitmap file ("BM", file header, information header, table, pixels) as a DIB of
// its own format; nullptr when it is damaged or not a bitmap file.
std::shared_ptr<Bitmap> decodeBitmapFile(std::span<const uint8_t> file);

// Ten system colours, a 6 x 6 x 6 colour cube, a grey ramp and the other ten.
const std::vector<COLORREF>& standardPalette();

// A section of the format the information names; *bits (when given) receives where
// its pixels are (rows as the header orders them, padded to 4 bytes). 0 on failure.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A bitmap file loaded as a section; 0 when it cannot be read.
HBITMAP loadBitmapFile(std::span<const uint8_t> file);
// The colour table of the bitmap selected into a memory context; entries copied.
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);

}  // namespace platform::gdi
