// The assembly of the older applet formats (versions 1976, 1982, 1999 and 2000),
// chosen by a `.version` of one of them as the source's first statement; see
// docs/assembly.md. It can write every field of both layouts, and `.image` writes
// a file byte for byte (what the disassembler gives for files it cannot list).
#pragma once

#include <string>
#include <string_view>

#include "tools/asm/Assembler.h"

namespace tools {

// True when the first statement is `.version` with an older format's number.
bool isV2Source(std::string_view source);
AssembleResult assembleV2(std::string_view source, const std::string& fileName);

}  // namespace tools
