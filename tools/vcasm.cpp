// vcasm: assembly text to applet file.
//   vcasm [-o OUTPUT] SOURCE      (OUTPUT defaults to SOURCE with the extension .app)
// Every bad input ends with its reason on standard error (one line, or one line per
// error of the source as FILE:LINE: what, the first 20 of them) and status 1.
#include <iostream>
#include <string>

#include "tools/ToolSupport.h"
#include "tools/asm/Assembler.h"

namespace {

constexpr size_t kErrorsShown = 20;  // a wrong file gives pages of errors; the first ones tell

constexpr char kUsage[] =
    "usage: vcasm [-o OUTPUT] SOURCE\n"
    "Assembles the text form of a VelmarC applet (docs/assembly.md) into an applet\n"
    "file. OUTPUT defaults to SOURCE with the extension .app. Errors are written as\n"
    "FILE:LINE: what (the first 20, then how many more); then no file is written\n"
    "and the status is 1. A file that is not text (a NUL byte, invalid UTF-8) is\n"
    "refused with one line.\n";

std::string defaultOutput(const std::string& source) {
  size_t dot = source.find_last_of('.');
  size_t slash = source.find_last_of('/');
  bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? source.substr(0, dot) : source) + ".app";
}

}  // namespace

int main(int argc, char** argv) {
  tools::ToolArgs args = tools::parseToolArgs(argc, argv);
  if (args.help) {
    std::cout << kUsage;
    return 0;
  }
  if (!args.error.empty()) {
    std::cerr << "vcasm: " << args.error << " (see vcasm --help)\n";
    return 1;
  }
  std::string error;
  auto text = tools::readWholeFile(args.input, error);
  if (!text) {
    std::cerr << "vcasm: " << error << "\n";
    return 1;
  }
  if (std::string why = tools::notTextReason(*text); !why.empty()) {
    std::cerr << "vcasm: " << args.input << ": not an assembly text (" << why << ")\n";
    return 1;
  }
  tools::AssembleResult r = tools::assemble(std::string(text->begin(), text->end()), args.input);
  std::cerr.flush();
  tools::writeCapped(stderr, r.errors, kErrorsShown, "vcasm");
  if (!r.ok()) return 1;
  std::string output = args.output.empty() ? defaultOutput(args.input) : args.output;
  if (!tools::writeWholeFile(output, r.bytes.data(), r.bytes.size(), error)) {
    std::cerr << "vcasm: " << error << "\n";
    return 1;
  }
  return 0;
}
