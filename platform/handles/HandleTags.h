// The tag of every kind of handle, in the top four bits of its values, so that a value
// of one kind never names an object of another. One list, so no two kinds share a tag.
#pragma once

#include <cstdint>

#include "platform/handles/HandleTable.h"

namespace platform::handles {

inline constexpr uint32_t kTagBits = 4;

enum HandleTag : uint32_t {
  kFileTag = 0,  // files and ports: the device's small integers, no tag bits
  kWindowTag = 1,
  kGdiTag = 2,
  kMenuTag = 3,
  kComObjectTag = 5,  // automation objects that applets hold
  kWindowProcTag = 6,
  kMessageParamTag = 7,  // far from the small numbers that applets pass as plain ints
  kRegistryKeyTag = 10,  // not 8: the registry's root keys are 0x80000000 to 0x80000003
  kDatabaseTag = 11,
  kDatabaseFindTag = 12,
};

// The layout of a tagged kind: the bits below the tag split between the slot number
// and the generation.
constexpr HandleLayout taggedLayout(HandleTag tag, uint32_t indexBits) {
  return HandleLayout{indexBits, 32 - kTagBits - indexBits, tag};
}

}  // namespace platform::handles
