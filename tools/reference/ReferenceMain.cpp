// velmarc-reference: writes the opcode and builtin reference.
//   velmarc-reference [-o FILE]     the reference, to FILE or standard output
//   velmarc-reference --check FILE  status 0 when FILE holds exactly the reference
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/reference/Reference.h"

int main(int argc, char** argv) {
  const std::string text = tools::referenceMarkdown();
  std::string option = argc == 3 ? argv[1] : "";
  if (argc == 1) {
    std::cout << text;
    return 0;
  }
  if (option == "-o") {
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    if (!out.flush()) {
      std::cerr << "velmarc-reference: " << argv[2] << ": cannot write\n";
      return 1;
    }
    return 0;
  }
  if (option == "--check") {
    std::ifstream in(argv[2], std::ios::binary);
    std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (committed == text) return 0;
    std::cerr << argv[2] << " differs from the opcode and builtin tables or from the builtins this "
                 "runtime provides; write it again with `cmake --build BUILD --target reference`\n";
    return 1;
  }
  std::cerr << "usage: velmarc-reference [-o FILE | --check FILE]\n";
  return 2;
}
