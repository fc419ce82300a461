// vcdis: applet file to listing.
//   vcdis [-o OUTPUT] FILE        (the listing goes to standard output by default)
// Every bad input ends with one line on standard error and status 1.
#include <iostream>
#include <string>

#include "tools/ToolSupport.h"
#include "tools/asm/Disassembler.h"

namespace {

constexpr char kUsage[] =
    "usage: vcdis [-o OUTPUT] FILE\n"
    "Prints the listing of a VelmarC applet file, which vcasm turns back into the\n"
    "same bytes; to OUTPUT instead of standard output with -o.\n";

}  // namespace

int main(int argc, char** argv) {
  tools::ToolArgs args = tools::parseToolArgs(argc, argv);
  if (args.help) {
    std::cout << kUsage;
    return 0;
  }
  if (!args.error.empty()) {
    std::cerr << "vcdis: " << args.error << " (see vcdis --help)\n";
    return 1;
  }
  std::string error;
  auto bytes = tools::readWholeFile(args.input, error);
  if (!bytes) {
    std::cerr << "vcdis: " << error << "\n";
    return 1;
  }
  std::string listing = tools::disassemble(*bytes);
  if (args.output.empty()) {
    std::cout << listing << std::flush;
    if (!std::cout) {
      std::cerr << "vcdis: cannot write the listing to standard output\n";
      return 1;
    }
    return 0;
  }
  if (!tools::writeWholeFile(args.output, listing.data(), listing.size(), error)) {
    std::cerr << "vcdis: " << error << "\n";
    return 1;
  }
  return 0;
}
