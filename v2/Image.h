// An older applet file as the loader reads it: the header, the code bytes (run as
// they stand), the float table, the string pool, the global-range records and the
// named resources.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "v2/Format.h"

namespace v2 {

struct GlobalRange {
  uint32_t type;
  uint32_t count;
};

struct Resource {
  uint32_t identifier;
  std::u16string name;  // from the name pool; empty when its index is past it
  std::vector<uint8_t> data;
};

struct Image {
  uint32_t version = 0;
  Layout layout = Layout::late;
  std::array<uint8_t, kHeaderSize> header{};
  uint32_t codeSize = 0;   // the header's: the end of valid code
  uint32_t cellCount = 1;  // the header's, 0 taken as 1
  std::vector<uint8_t> code;
  std::vector<uint32_t> floats;  // binary32 bits
  std::u16string pool;
  std::vector<GlobalRange> ranges;
  std::vector<Resource> resources;
};

}  // namespace v2
