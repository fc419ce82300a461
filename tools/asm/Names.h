// Name lookups of the assembly format, generated from the opcode table and the
// builtin slot list so that neither list is ever retyped.
#pragma once

#include <optional>
#include <string_view>

namespace tools {

// Opcode number of a name (case-insensitive), nullopt when no opcode has it.
std::optional<unsigned> opcodeByName(std::string_view name);

// Builtin slot of a name (case-sensitive, as the names are lower case), or nullopt.
std::optional<unsigned> slotByName(std::string_view name);
// Name of a builtin slot; empty for the unnamed slots and numbers past the table.
std::string_view slotName(unsigned slot);
// Argument count the compiler pushes for a named slot; nullopt for unnamed slots.
std::optional<unsigned> slotArgCount(unsigned slot);

}  // namespace tools
