// The byte layout of the older applet files (versions 1976, 1982, 1999, 2000): the
// 40-byte header, the two section layouts, the record sizes and the address
// constants each layout's machine uses. The loader, the assembler and the
// disassembler take the layout from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace v2 {

inline constexpr size_t kHeaderSize = 40;

// Offsets of the header words that are read; bytes 4 to 19 are reserved.
enum HeaderField : uint32_t {
  hfVersion = 0,
  hfCodeSize = 20,
  hfFloatTableSize = 24,   // early layout: bytes of the float table
  hfGlobalTableSize = 28,  // early layout: bytes of the global-range table
  hfPoolLength = 32,       // early layout: code units of the string pool
  hfCellCount = 36,        // both: global cells (0 counts as 1)
};

// early: 1976 and 1982, sizes in the header. late: 1999 and 2000, each section
// preceded by its own size, and resources.
enum class Layout { early, late };

inline std::optional<Layout> layoutOf(uint32_t version) {
  switch (version) {
    case 1976: case 1982: return Layout::early;
    case 1999: case 2000: return Layout::late;
    default: return std::nullopt;
  }
}

inline constexpr uint32_t kEarlyRangeSize = 76;  // type at 64, count at 68
inline constexpr uint32_t kLateRangeSize = 16;   // type at 4, count at 8
inline constexpr uint32_t kDirectoryEntrySize = 32;  // id, size, name index, 20 unread

// Type codes of the global ranges, which are also the value tags they give.
enum TypeCode : uint32_t { tcInt = 0, tcChar = 1, tcFloat = 2, tcString = 3 };

struct AddressConstants {
  uint32_t stackBase;  // addresses at or above it name stack slots
  uint32_t freeFlag;   // marks a free entry of the block list
  uint32_t sizeMask;   // an entry's length in cells
};

constexpr AddressConstants addressConstants(Layout layout) {
  return layout == Layout::early ? AddressConstants{0x6000, 0x8000, 0x7FFF}
                                 : AddressConstants{0x600000, 0x800000, 0x7FFFFF};
}

}  // namespace v2
