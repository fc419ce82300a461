// vcasm: assembly text to applet file.
//   vcasm [-o OUTPUT] SOURCE      (OUTPUT defaults to SOURCE with the extension .app)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/asm/Assembler.h"

int main(int argc, char** argv) {
  std::string source, output;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (source.empty() && a.size() && a[0] != '-') {
      source = a;
    } else {
      std::cerr << "usage: vcasm [-o OUTPUT] SOURCE\n";
      return 2;
    }
  }
  if (source.empty()) {
    std::cerr << "usage: vcasm [-o OUTPUT] SOURCE\n";
    return 2;
  }
  if (output.empty()) {
    size_t dot = source.find_last_of('.');
    size_t slash = source.find_last_of('/');
    output = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? source.substr(0, dot) : source) +
             ".app";
  }
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << source << ": cannot open\n";
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tools::AssembleResult r = tools::assemble(text, source);
  for (const auto& e : r.errors) std::cerr << e << "\n";
  if (!r.ok()) return 1;
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(r.bytes.data()), std::streamsize(r.bytes.size()));
  out.close();
  if (!out) {
    std::cerr << output << ": cannot write\n";
    std::remove(output.c_str());
    return 1;
  }
  return 0;
}
