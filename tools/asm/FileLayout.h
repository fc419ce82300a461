// Byte layout of a format-3000 applet file: the 96-byte header and the sizes of
// the items that follow it. Shared by the assembler and the disassembler.
#pragma once

#include <cstdint>

namespace tools {

inline constexpr uint32_t kHeaderSize = 96;
inline constexpr uint32_t kVersion3 = 3000;

// Offsets of the header words the runtime reads; every other header byte is
// reserved.
enum HeaderOffset : uint32_t {
  hoVersion = 0,
  hoInstructionCount = 24,
  hoCodeSize = 28,
  hoStringCount = 32,
  hoLibraryCount = 40,
  hoResourceCount = 48,
  hoGlobalGroupCount = 56,
  hoDisplayFlags = 64,
};

// The reserved byte ranges [begin, end) of the header.
struct ByteRange {
  uint32_t begin, end;
};
inline constexpr ByteRange kReservedRanges[] = {
    {4, 24}, {36, 40}, {44, 48}, {52, 56}, {60, 64}, {68, 96}};

// Initialiser and field type codes.
enum TypeCode : uint8_t { tcInt = 0, tcChar = 1, tcFloat = 2, tcString = 3 };

inline uint32_t readU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t readU64(const uint8_t* p) {
  return uint64_t(readU32(p)) | uint64_t(readU32(p + 4)) << 32;
}
inline void writeU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace tools
