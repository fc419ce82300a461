// Runs older applets on the older machine with the console builtins only, output
// dropped: the build runs it, with an instrumented machine, to record the profile
// that vcshellv2's copy of the dispatch loop is compiled with.
//   velmarc-v2-recorder FILE.app ...
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "builtins/BuiltinTable.h"
#include "tools/run/ConsoleBuiltins.h"
#include "v2/Loader.h"
#include "v2/TableBuiltins.h"
#include "v2/VelmarCPU.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    v2::LoadResult loaded = v2::load(file);
    if (!loaded.image) {
      std::cerr << argv[i] << ": " << loaded.error << "\n";
      return 1;
    }
    tools::ConsoleBuiltins console([](std::u16string_view) {});
    builtins::BuiltinTable table(v2::slots());
    v2::TableBuiltins adapter(table, console);
    v2::VelmarCPU cpu(*loaded.image, &adapter, nullptr);
    if (!cpu.run()) return 1;
  }
  return 0;
}
