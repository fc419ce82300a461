// vcdis: applet file to listing.
//   vcdis [-o OUTPUT] FILE        (the listing goes to standard output by default)
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/asm/Disassembler.h"

int main(int argc, char** argv) {
  std::string file, output;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (file.empty() && a.size() && a[0] != '-') {
      file = a;
    } else {
      std::cerr << "usage: vcdis [-o OUTPUT] FILE\n";
      return 2;
    }
  }
  if (file.empty()) {
    std::cerr << "usage: vcdis [-o OUTPUT] FILE\n";
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << file << ": cannot open\n";
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string listing = tools::disassemble(bytes);
  if (output.empty()) {
    std::cout << listing;
    return std::cout ? 0 : 1;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << listing;
  out.close();
  if (!out) {
    std::cerr << output << ": cannot write\n";
    return 1;
  }
  return 0;
}
