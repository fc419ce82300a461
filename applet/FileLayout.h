// The byte layout of an applet file of format 3000: the 96-byte header with the
// words the runtime reads, the reserved bytes between them, the type codes of the
// global groups, and little-endian words. The reader, the assembler and the
// disassembler all take the layout from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace applet {

inline constexpr size_t kHeaderSize = 96;
inline constexpr uint32_t kVersion3 = 3000;

// Offsets of the header words the runtime reads.
enum HeaderField : uint32_t {
  hfVersion = 0,
  hfInstructionCount = 24,
  hfCodeSize = 28,
  hfStringCount = 32,
  hfLibraryCount = 40,
  hfResourceCount = 48,
  hfGlobalGroupCount = 56,
  hfDisplayFlags = 64,
};

// Every header word the runtime reads, in offset order, with its name; a count
// says how much of a section follows the header.
struct HeaderWord {
  HeaderField field;
  const char* name;
  bool isCount;
};
inline constexpr HeaderWord kHeaderWords[] = {
    {hfVersion, "version", false},
    {hfInstructionCount, "instructionCount", true},
    {hfCodeSize, "codeSize", true},
    {hfStringCount, "stringCount", true},
    {hfLibraryCount, "libraryCount", true},
    {hfResourceCount, "resourceCount", true},
    {hfGlobalGroupCount, "globalGroupCount", true},
    {hfDisplayFlags, "displayFlags", false},
};

// A byte range [begin, end) of the header.
struct ByteRange {
  uint32_t begin, end;
};

namespace layout_detail {
// The reserved ranges: every run of header bytes that no word covers. With
// `out` null, only counts them.
constexpr size_t reservedRanges(ByteRange* out) {
  size_t n = 0;
  uint32_t at = 0;
  for (const HeaderWord& w : kHeaderWords) {
    if (w.field > at) {
      if (out) out[n] = ByteRange{at, w.field};
      ++n;
    }
    at = w.field + 4;
  }
  if (at < kHeaderSize) {
    if (out) out[n] = ByteRange{at, uint32_t(kHeaderSize)};
    ++n;
  }
  return n;
}
}  // namespace layout_detail

// The header bytes that the runtime neither reads nor checks.
inline constexpr auto kReservedRanges = [] {
  std::array<ByteRange, layout_detail::reservedRanges(nullptr)> ranges{};
  layout_detail::reservedRanges(ranges.data());
  return ranges;
}();

// Field type codes of global groups, and the type codes of their initialisers.
enum TypeCode : uint8_t { tcInt = 0, tcChar = 1, tcFloat = 2, tcString = 3 };

inline uint32_t readU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t readU64(const uint8_t* p) { return uint64_t(readU32(p)) | uint64_t(readU32(p + 4)) << 32; }
inline void writeU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace applet
