// Raster operations on raw pixel values: binary ones (pen against destination,
// SetROP2) and ternary ones (pattern, source and destination, BitBlt).
#pragma once

#include <cstdint>

#include "platform/DeviceTypes.h"

namespace platform::gdi {

// Each code is a truth table: bit (p << 1 | d) of (rop2 - 1), bit (p << 2 | s << 1 | d)
// of the rop3 byte. Evaluated bitwise, so it works for every pixel format.
inline uint32_t applyRop2(int rop2, uint32_t pen, uint32_t dst) {
  unsigned table = unsigned(rop2 - 1) & 0xF;
  uint32_t out = 0;
  for (unsigned i = 0; i < 4; ++i) {
    if (table & (1u << i)) out |= ((i & 2) ? pen : ~pen) & ((i & 1) ? dst : ~dst);
  }
  return out;
}

inline uint32_t applyRop3(uint8_t rop3, uint32_t pat, uint32_t src, uint32_t dst) {
  uint32_t out = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (rop3 & (1u << i))
      out |= ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dst : ~dst);
  }
  return out;
}

inline uint8_t rop3Index(DWORD rop) { return uint8_t(rop >> 16); }
// Whether a ternary operation reads the source at all.
inline bool rop3UsesSource(uint8_t r) { return ((r >> 2) & 0x33) != (r & 0x33); }

}  // namespace platform::gdi
