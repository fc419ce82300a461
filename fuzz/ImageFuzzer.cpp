// libFuzzer target: arbitrary bytes through one picture decoder, chosen at build
// time (VELMARC_DECODER names decodePng, decodeJpeg, decodeGif or decodeBmp). A
// decoded picture must have the size it says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/gdi/image/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto picture = platform::gdi::VELMARC_DECODER(std::span<const uint8_t>(data, size));
  if (picture && picture->pixels.size() != size_t(picture->width) * size_t(picture->height)) std::abort();
  return 0;
}
