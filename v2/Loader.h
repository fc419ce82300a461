// Reads an older applet file into an Image. A file that ends inside a section, or
// whose counts ask for more than the file or the layout can hold, is refused with
// the reason; nothing is read past the data.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "v2/Image.h"

namespace v2 {

struct LoadResult {
  std::optional<Image> image;
  std::string error;  // why the file was refused
};

LoadResult load(std::span<const uint8_t> file);

}  // namespace v2
