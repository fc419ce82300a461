// Receives the embedded resources of an applet while it loads, one call per entry
// in file order; the temp-file extraction implements it.
#pragma once

#include <cstdint>
#include <span>

namespace applet {

class ResourceWriter {
 public:
  virtual ~ResourceWriter() = default;
  virtual void write(int32_t pathSum, uint32_t identifier, std::span<const uint8_t> data) = 0;
};

}  // namespace applet
