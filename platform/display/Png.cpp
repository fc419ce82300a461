/*
 * Copies a bitmap pixel by pixel into a Picture and writes it encoded, or loads a whole file and
 * decodes it.
 */
#include "platform/display/Png.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace platform::display {

bool writePng(const std::string& path, const gdi::Bitmap& bitmap) {
  gdi::Picture picture{bitmap.width(), bitmap.height(), {}};
  picture.pixels.reserve(size_t(picture.width) * size_t(picture.height));
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x) picture.pixels.push_back(bitmap.pixel(x, y));
  std::vector<uint8_t> bytes = gdi::encodePng(picture);
  // Checked before the file is opened, because opening truncates it: a failed encoding leaves an
  // existing file as it was.
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Flushing brings out late write errors; a failed open shows here too, as the stream stays in
  // its failed state.
  return bool(out.flush());
}

std::optional<gdi::Picture> readPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return gdi::decodePng(bytes);
}

}  // namespace platform::display
