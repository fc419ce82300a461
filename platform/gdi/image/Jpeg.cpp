// JPEG (baseline and progressive) through libjpeg; its errors end the decode by a
// jump back here instead of ending the process, and its messages are not printed.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "platform/gdi/image/Picture.h"

namespace platform::gdi {

namespace {

struct ErrorTrap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1); }
void onMessage(j_common_ptr) {}

// Everything the decode allocates lives outside the frame that longjmp unwinds, so
// nothing with a destructor is skipped.
struct Decode {
  jpeg_decompress_struct info{};
  ErrorTrap trap{};
  std::vector<uint8_t> row;
  Picture picture;
};

bool run(Decode& d, std::span<const uint8_t> file) {
  if (setjmp(d.trap.jump)) return false;
  jpeg_mem_src(&d.info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&d.info, TRUE);
  d.info.out_color_space = JCS_RGB;
  if (!pictureSizeFits(d.info.image_width, d.info.image_height)) return false;
  jpeg_start_decompress(&d.info);
  if (d.info.output_components != 3) return false;
  d.picture.width = int(d.info.output_width);
  d.picture.height = int(d.info.output_height);
  d.picture.pixels.resize(size_t(d.picture.width) * size_t(d.picture.height));
  d.row.resize(size_t(d.picture.width) * 3);
  while (d.info.output_scanline < d.info.output_height) {
    const size_t y = d.info.output_scanline;
    JSAMPROW rows[1] = {d.row.data()};
    if (jpeg_read_scanlines(&d.info, rows, 1) != 1) return false;
    for (int x = 0; x < d.picture.width; ++x)
      d.picture.pixels[y * size_t(d.picture.width) + size_t(x)] = RGB(d.row[3 * x], d.row[3 * x + 1], d.row[3 * x + 2]);
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

}  // namespace

std::optional<Picture> decodeJpeg(std::span<const uint8_t> file) {
  if (file.empty()) return std::nullopt;
  Decode d;
  d.info.err = jpeg_std_error(&d.trap.manager);
  d.trap.manager.error_exit = onError;
  d.trap.manager.output_message = onMessage;
  jpeg_create_decompress(&d.info);
  const bool ok = run(d, file);
  jpeg_destroy_decompress(&d.info);
  if (!ok) return std::nullopt;
  return std::move(d.picture);
}

}  // namespace platform::gdi
