// The assembler: turns the assembly text of docs/assembly.md into the bytes of an
// applet file. It can express every field of the format, also malformed ones, so
// that tests can build any file they need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct AssembleResult {
  std::vector<uint8_t> bytes;       // the applet file; empty when there are errors
  std::vector<std::string> errors;  // "FILE:LINE: what is wrong", in source order
  bool ok() const { return errors.empty(); }
};

// `fileName` names the source in messages; resource files named in the source are
// read relative to its folder.
AssembleResult assemble(std::string_view source, const std::string& fileName);

}  // namespace tools
