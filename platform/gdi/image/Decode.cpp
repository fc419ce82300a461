// Picking a decoder by the file's signature, and bitmap files as pictures.
#include "platform/gdi/Dib.h"
#include "platform/gdi/image/Picture.h"

namespace platform::gdi {

// The sides are bounded before they are multiplied, so the 64-bit product cannot overflow. The
// pixel limit is inclusive: 4096 by 4096 is exactly 1 << 24.
bool pictureSizeFits(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= Bitmap::kMaxSide && height <= Bitmap::kMaxSide &&
         width * height <= kMaxPicturePixels;
}

std::optional<Picture> decodeBmp(std::span<const uint8_t> file) {
  auto bitmap = decodeBitmapFile(file);
  if (!bitmap || !pictureSizeFits(bitmap->width(), bitmap->height())) return std::nullopt;
  Picture p{bitmap->width(), bitmap->height(), {}};
  // Rows are appended top to bottom and left to right, the order Picture::at() indexes by.
  p.pixels.reserve(size_t(p.width) * size_t(p.height));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.pixels.push_back(bitmap->pixel(x, y));
  return p;
}

std::optional<Picture> decodePicture(std::span<const uint8_t> file) {
  auto starts = [&](std::initializer_list<uint8_t> magic) {
    // The length test comes first, so a file shorter than the signature is not read past its end;
    // an empty file matches nothing and gives nullopt.
    return file.size() >= magic.size() && std::equal(magic.begin(), magic.end(), file.begin());
  };
  if (starts({0x89, 'P', 'N', 'G'})) return decodePng(file);
  if (starts({0xFF, 0xD8})) return decodeJpeg(file);
  if (starts({'G', 'I', 'F', '8'})) return decodeGif(file);
  if (starts({'B', 'M'})) return decodeBmp(file);
  return std::nullopt;
}

}  // namespace platform::gdi
