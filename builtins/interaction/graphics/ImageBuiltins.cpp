// Bitmap files and decoded images drawn whole, cut out, stretched or with a key
// colour left out, through raster operations, on both drawing targets; and a
// rectangle of the window saved as a bitmap file.
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "builtins/Runtime.h"
#include "builtins/interaction/graphics/DrawTargets.h"
#include "builtins/interaction/graphics/GraphicsBuiltins.h"
#include "builtins/interaction/graphics/SavedBitmap.h"
#include "platform/fs/FileConstants.h"
#include "platform/fs/FileSystem.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/image/ImageDecoder.h"

namespace interaction {

namespace {

namespace gdi = platform::gdi;
namespace fs = platform::fs;
using builtins::Call;
using platform::HBITMAP;
using platform::HDC;

// The applet's raster operation indexes.
constexpr std::array<platform::DWORD, 16> kRasterOps = {
    gdi::SRCCOPY,  gdi::SRCAND,   gdi::SRCINVERT, gdi::SRCPAINT,   gdi::SRCERASE,  gdi::NOTSRCCOPY,
    gdi::NOTSRCERASE, gdi::MERGECOPY, gdi::MERGEPAINT, gdi::PATCOPY, gdi::PATPAINT, gdi::PATINVERT,
    gdi::DSTINVERT, gdi::BLACKNESS, gdi::WHITENESS, 0x00000000};

std::optional<platform::DWORD> rasterOp(int32_t index) {
  if (index < 0 || index >= int32_t(kRasterOps.size())) return std::nullopt;
  return kRasterOps[size_t(index)];
}

bool isBitmap(HBITMAP h) { return h != 0 && gdi::GetObjectType(h) == gdi::OBJ_BITMAP; }

// The platform's loader of bitmap files.
HBITMAP loadDibFile(Call& c, std::u16string_view path) {
  fs::FileSystem* files = c.runtime().files;
  if (!files) return 0;
  auto bytes = files->readWholeFile(path, gdi::kMaxImageFileBytes);
  return bytes ? gdi::loadBitmapFile(*bytes) : 0;
}

// The image decoder reads the open file, and what it cannot read is tried again as
// a bitmap file.
HBITMAP loadImage(Call& c, std::u16string_view path, int scale, int maxWidth, int maxHeight) {
  fs::FileSystem* files = c.runtime().files;
  if (!files) return 0;
  HBITMAP result = 0;
  platform::HANDLE file = files->createFile(path, fs::GENERIC_READ, fs::FILE_SHARE_READ, fs::OPEN_EXISTING);
  if (file != fs::INVALID_HANDLE_VALUE) {
    DrawTargets targets(c);
    gdi::DecompressImageInfo info;
    info.bitsPerPixel = targets.window() ? gdi::GetDeviceCaps(targets.window(), gdi::BITSPIXEL)
                                         : gdi::screenSetting().bitsPerPixel;
    info.scale = scale;
    info.maxWidth = maxWidth;
    info.maxHeight = maxHeight;
    info.read = [&](uint8_t* buffer, size_t size) -> size_t {
      platform::DWORD done = 0;
      return files->readFile(file, buffer, platform::DWORD(size), &done) ? done : 0;
    };
    result = gdi::DecompressImageIndirect(info);
    files->closeHandle(file);
  }
  return result ? result : loadDibFile(c, path);
}

// fn(memoryDc) with the bitmap selected into a memory context compatible with the
// window; false when the bitmap cannot be selected (it names none, or is in use).
template <class Fn>
bool withBitmap(HDC window, HBITMAP bitmap, Fn&& fn) {
  HDC memory = gdi::CreateCompatibleDC(window);
  if (!memory) return false;
  platform::HGDIOBJ old = gdi::SelectObject(memory, bitmap);
  if (old) {
    fn(memory);
    gdi::SelectObject(memory, old);
  }
  gdi::DeleteDC(memory);
  return old != 0;
}

gdi::BITMAP sizeOf(HBITMAP bitmap) {
  gdi::BITMAP b;
  gdi::GetObjectW(bitmap, sizeof b, &b);
  return b;
}

// Draws a whole bitmap at x, y and deletes it. An index outside the table draws
// nothing.
void drawWholeAndFree(Call& c, HBITMAP bitmap, int x, int y, int32_t index) {
  if (!bitmap) return;
  if (auto rop = rasterOp(index)) {
    DrawTargets targets(c);
    const gdi::BITMAP b = sizeOf(bitmap);
    withBitmap(targets.window(), bitmap, [&](HDC memory) {
      targets.each([&](HDC dc) { gdi::BitBlt(dc, x, y, b.bmWidth, b.bmHeight, memory, 0, 0, *rop); });
    });
  }
  gdi::DeleteObject(bitmap);
}

void gbitmapfile(Call& c) { drawWholeAndFree(c, loadDibFile(c, c.argString(0)), c.argInt(1), c.argInt(2), 0); }
void gbitmapfilerop(Call& c) {
  drawWholeAndFree(c, loadDibFile(c, c.argString(0)), c.argInt(1), c.argInt(2), c.argInt(3));
}
void gimagefile(Call& c) {
  HBITMAP bitmap = loadImage(c, c.argString(0), c.argInt(3), c.argInt(4), c.argInt(5));
  drawWholeAndFree(c, bitmap, c.argInt(1), c.argInt(2), c.argInt(6));
  c.resultInt(0);
}

void imgload(Call& c) {
  c.resultInt(int32_t(loadImage(c, c.argString(0), c.argInt(1), c.argInt(2), c.argInt(3))));
}

void imgfree(Call& c) {
  const HBITMAP h = HBITMAP(c.argInt(0));
  if (isBitmap(h)) gdi::DeleteObject(h);
}

// imgdraw and imgstretch: fn(targetDc, memoryDc, rop) on both targets.
template <class Fn>
void drawLoaded(Call& c, unsigned ropArg, Fn&& fn) {
  const HBITMAP h = HBITMAP(c.argInt(0));
  auto rop = rasterOp(c.argInt(ropArg));
  if (!isBitmap(h) || !rop) {
    c.resultInt(-1);
    return;
  }
  DrawTargets targets(c);
  bool drawn = withBitmap(targets.window(), h, [&](HDC memory) { targets.each([&](HDC dc) { fn(dc, memory, *rop); }); });
  c.resultInt(drawn ? 0 : -1);
}

void imgdraw(Call& c) {
  drawLoaded(c, 7, [&](HDC dc, HDC memory, platform::DWORD rop) {
    gdi::BitBlt(dc, c.argInt(1), c.argInt(2), c.argInt(3), c.argInt(4), memory, c.argInt(5), c.argInt(6), rop);
  });
}

void imgstretch(Call& c) {
  drawLoaded(c, 9, [&](HDC dc, HDC memory, platform::DWORD rop) {
    gdi::StretchBlt(dc, c.argInt(1), c.argInt(2), c.argInt(3), c.argInt(4), memory, c.argInt(5), c.argInt(6),
                    c.argInt(7), c.argInt(8), rop);
  });
}

// Composes the picture over a copy of the screen behind it, off screen: a one-bit
// mask marks the key colour, and picture XOR, mask AND, picture XOR leaves the
// screen where the mask is set and the picture everywhere else.
void imgtransparent(Call& c) {
  const HBITMAP picture = HBITMAP(c.argInt(0));
  if (!isBitmap(picture)) {
    c.resultInt(-1);
    return;
  }
  const platform::COLORREF key = colorOf(c.argInt(3), c.argInt(4), c.argInt(5));
  const int x = c.argInt(1), y = c.argInt(2);
  const gdi::BITMAP b = sizeOf(picture);
  const int w = b.bmWidth, h = b.bmHeight;
  DrawTargets targets(c);
  if (!targets.window()) {
    c.resultInt(-1);
    return;
  }
  HDC work = gdi::CreateCompatibleDC(targets.window());
  HBITMAP canvas = work ? gdi::CreateCompatibleBitmap(targets.window(), w, h) : 0;
  if (!canvas) {
    if (work) gdi::DeleteDC(work);
    c.resultInt(-1);
    return;
  }
  platform::HGDIOBJ oldCanvas = gdi::SelectObject(work, canvas);
  gdi::BitBlt(work, 0, 0, w, h, targets.window(), x, y, gdi::SRCCOPY);
  const bool composed = withBitmap(targets.window(), picture, [&](HDC pictureDc) {
    const platform::COLORREF oldBk = gdi::SetBkColor(work, 0xFFFFFF);
    const platform::COLORREF oldText = gdi::SetTextColor(work, 0);
    HDC maskDc = gdi::CreateCompatibleDC(targets.window());
    HBITMAP mask = gdi::CreateBitmap(w, h, 1, 1, nullptr);
    platform::HGDIOBJ oldMask = gdi::SelectObject(maskDc, mask);
    const platform::COLORREF pictureBk = gdi::SetBkColor(pictureDc, key);
    gdi::BitBlt(maskDc, 0, 0, w, h, pictureDc, 0, 0, gdi::SRCCOPY);
    gdi::SetBkColor(pictureDc, pictureBk);
    gdi::BitBlt(work, 0, 0, w, h, pictureDc, 0, 0, gdi::SRCINVERT);
    gdi::BitBlt(work, 0, 0, w, h, maskDc, 0, 0, gdi::SRCAND);
    gdi::BitBlt(work, 0, 0, w, h, pictureDc, 0, 0, gdi::SRCINVERT);
    if (oldMask) gdi::SelectObject(maskDc, oldMask);
    gdi::DeleteObject(mask);
    gdi::DeleteDC(maskDc);
    gdi::SetTextColor(work, oldText);
    gdi::SetBkColor(work, oldBk);
  });
  if (composed) targets.each([&](HDC dc) { gdi::BitBlt(dc, x, y, w, h, work, 0, 0, gdi::SRCCOPY); });
  gdi::SelectObject(work, oldCanvas);
  gdi::DeleteObject(canvas);
  gdi::DeleteDC(work);
  c.resultInt(composed ? 0 : -1);
}

void gsavebitmap(Call& c) {
  DrawTargets targets(c);
  fs::FileSystem* files = c.runtime().files;
  if (!targets.window() || !files) return;
  std::vector<uint8_t> file = saveWindowRect(targets.window(), c.argInt(0), c.argInt(1), c.argInt(2), c.argInt(3));
  if (!file.empty()) files->writeWholeFile(c.argString(4), file);
}

}  // namespace

void addImageBuiltins(builtins::BuiltinTable& table) {
  using builtins::Slot;
  static constexpr struct {
    Slot slot;
    builtins::BuiltinFn fn;
  } kBuiltins[] = {
      {Slot::gbitmapfile, gbitmapfile}, {Slot::gbitmapfilerop, gbitmapfilerop}, {Slot::gimagefile, gimagefile},
      {Slot::imgload, imgload},         {Slot::imgfree, imgfree},               {Slot::imgdraw, imgdraw},
      {Slot::imgstretch, imgstretch},   {Slot::imgtransparent, imgtransparent}, {Slot::gsavebitmap, gsavebitmap},
  };
  for (const auto& b : kBuiltins) table.set(b.slot, b.fn);
}

}  // namespace interaction
