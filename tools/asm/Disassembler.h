// The disassembler: prints any file as assembly text that the assembler turns back
// into the same bytes. What it cannot express as structure (a short file, bytes
// past the instructions, an item cut off by the end of the file, trailing bytes)
// it prints as raw bytes, with header counts written out where they differ from
// what the listing holds.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tools {

std::string disassemble(std::span<const uint8_t> file);

// Shortest decimal text that reads back as exactly these bits; raw hex bits for
// NaN and infinities.
std::string formatFloat(uint64_t bits);

}  // namespace tools
