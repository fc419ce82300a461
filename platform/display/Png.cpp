#include "platform/display/Png.h"

#include <stb_image_write.h>

#include <vector>

namespace platform::display {

bool writePng(const std::string& path, const gdi::Bitmap& bitmap) {
  int w = bitmap.width(), h = bitmap.height();
  std::vector<unsigned char> rgb(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = bitmap.pixel(x, y);
      unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
      p[0] = gdi::GetRValue(c);
      p[1] = gdi::GetGValue(c);
      p[2] = gdi::GetBValue(c);
    }
  return stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

}  // namespace platform::display
