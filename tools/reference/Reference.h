// The opcode and builtin reference (docs/reference.md), written from the tables that
// drive the machine, the assembler and the builtin table, so it cannot drift from them.
#pragma once

#include <string>

namespace tools {

std::string referenceMarkdown();

}  // namespace tools
