// Decoded pictures and the codecs that make and write them: PNG (libpng), JPEG
// (libjpeg), GIF (giflib, first frame) and bitmap files (our own reader). Each
// decoder takes a whole file in memory and gives nullopt for anything it cannot
// read; none of them trusts a size in the file before checking it against the
// limit below.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/DeviceTypes.h"

namespace platform::gdi {

// Top-down colours (0x00BBGGRR); transparency has been laid over white.
struct Picture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Largest picture a decoder makes (pixels); bigger files fail.
inline constexpr int64_t kMaxPicturePixels = int64_t(1) << 24;
bool pictureSizeFits(int64_t width, int64_t height);

std::optional<Picture> decodePng(std::span<const uint8_t> file);
std::optional<Picture> decodeJpeg(std::span<const uint8_t> file);
std::optional<Picture> decodeGif(std::span<const uint8_t> file);
std::optional<Picture> decodeBmp(std::span<const uint8_t> file);
// By the file's signature: any of the four.
std::optional<Picture> decodePicture(std::span<const uint8_t> file);

// An RGB PNG file of the picture (8 bits a channel); empty when it cannot be made.
std::vector<uint8_t> encodePng(const Picture& picture);

}  // namespace platform::gdi
