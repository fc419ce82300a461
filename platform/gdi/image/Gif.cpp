// GIF through giflib: the first frame, placed on the file's logical screen, its
// transparent pixels and the screen around it white.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/gdi/image/Picture.h"

namespace platform::gdi {

namespace {

struct Reader {
  std::span<const uint8_t> file;
  size_t at = 0;
};

// The read callback giflib calls for input. It finds its Reader through UserData, which DGifOpen
// set, and returns fewer bytes than asked for at the end of the file.
int readBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* r = static_cast<Reader*>(gif->UserData);
  // A negative count becomes 0. Since n is capped by what is left, `at` stays within the file size
  // and the subtraction cannot wrap.
  const size_t n = std::min(size_t(std::max(count, 0)), r->file.size() - r->at);
  std::memcpy(out, r->file.data() + r->at, n);
  r->at += n;
  return int(n);
}

bool readFirstFrame(GifFileType* gif, Picture& p) {
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == TERMINATE_RECORD_TYPE) return false;  // no frame at all
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return false;
      // ext[0] is the block's length, bit 0 of ext[1] says that a transparent colour is given, and
      // ext[4] is its index. The bytes 4, 1, 10, 0, 7 make index 7 transparent.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1)) transparent = ext[4];
      // The remaining sub-blocks have to be read off before giflib can find the next record.
      while (ext)
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return false;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& d = gif->Image;
    // A frame's own colour table takes precedence over the file's global one.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width <= 0 || d.Height <= 0 || !pictureSizeFits(d.Width, d.Height)) return false;
    // The logical screen, unless it is missing or cannot hold the frame.
    const bool placed = gif->SWidth >= int64_t(d.Left) + d.Width && gif->SHeight >= int64_t(d.Top) + d.Height &&
                        pictureSizeFits(gif->SWidth, gif->SHeight);
    // When the screen cannot hold the frame, the picture takes the frame's size and the frame's
    // offset is ignored.
    const int64_t w = placed ? gif->SWidth : d.Width, h = placed ? gif->SHeight : d.Height;
    p.width = int(w);
    p.height = int(h);
    p.pixels.assign(size_t(w) * size_t(h), RGB(255, 255, 255));
    std::vector<GifPixelType> line(size_t(d.Width));
    auto putRow = [&](int row) {
      const int64_t y = (placed ? d.Top : 0) + row;
      for (int x = 0; x < d.Width; ++x) {
        const int index = line[size_t(x)];
        // Skipped pixels keep the white laid down by assign(); an index outside the colour table
        // is treated the same way.
        if (index == transparent || index >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[index];
        p.pixels[size_t(y) * size_t(w) + size_t((placed ? d.Left : 0) + x)] = RGB(c.Red, c.Green, c.Blue);
      }
    };
    if (d.Interlace) {
      // Interlaced rows arrive in four passes. With 10 rows the order is 0, 8, then 4, then 2, 6,
      // then 1, 3, 5, 7, 9.
      static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int row = start[pass]; row < d.Height; row += step[pass]) {
          if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
          putRow(row);
        }
    } else {
      for (int row = 0; row < d.Height; ++row) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
        putRow(row);
      }
    }
    return true;
  }
}

}  // namespace

std::optional<Picture> decodeGif(std::span<const uint8_t> file) {
  Reader reader{file};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, readBytes, &error);
  if (!gif) return std::nullopt;
  Picture p;
  const bool ok = readFirstFrame(gif, p);
  // Closed before the result is tested, so failed decodes release giflib's memory too.
  DGifCloseFile(gif, &error);
  if (!ok) return std::nullopt;
  return p;
}

}  // namespace platform::gdi
