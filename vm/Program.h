// A program as the machine takes it: the header copy, the decoded instructions,
// the string pool and the records of the native libraries it names. The loader
// makes one from an applet file; another front end (the v2 loader, a test) can
// make one of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vm/Instruction.h"
#include "vm/NativeLibrary.h"

namespace vm {

struct Program {
  std::array<uint8_t, 96> header{};
  std::vector<Instruction> code;
  std::vector<std::u16string> strings;
  std::vector<NativeLibrary> libraries;
};

}  // namespace vm
