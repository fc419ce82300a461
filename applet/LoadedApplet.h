// An applet file read into memory without touching a machine: header, decoded
// instructions, string table, global groups, library names and resources. The
// reader refuses files it cannot read whole: shorter than the header, counts or
// sections that run past the end, an opcode above 61 or an instruction whose
// operand runs past the code section.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "applet/FileLayout.h"
#include "vm/Instruction.h"
#include "vm/Value.h"

namespace applet {

struct GlobalGroup {
  uint32_t fieldCount = 0;
  uint32_t elementCount = 0;
  std::vector<uint8_t> fieldTypes;
  // Explicit initialisers of the first slots; vtNone where the initialiser's type
  // code stores nothing.
  std::vector<vm::Value> initialisers;

  uint64_t cellCount() const { return uint64_t(fieldCount) * elementCount; }
};

struct LibraryEntry {
  uint32_t position;  // place in the library table
  std::u16string name;
};

struct ResourceEntry {
  uint32_t identifier;
  std::vector<uint8_t> data;
};

struct LoadedApplet {
  std::array<uint8_t, kHeaderSize> header{};
  std::vector<vm::Instruction> code;
  std::vector<std::u16string> strings;
  std::vector<GlobalGroup> globals;
  std::vector<LibraryEntry> libraries;  // named entries only
  std::vector<ResourceEntry> resources;

  uint32_t headerWord(HeaderField field) const { return readU32(&header[field]); }
};

// Reads a whole applet file; nullopt when it is refused.
std::optional<LoadedApplet> load(std::span<const uint8_t> file);

}  // namespace applet
