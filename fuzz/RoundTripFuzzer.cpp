// libFuzzer target: the listing vcdis prints for arbitrary bytes must assemble back
// into exactly those bytes.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <span>

#include "tools/asm/Assembler.h"
#include "tools/asm/Disassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> file(data, size);
  std::string listing = tools::disassemble(file);
  tools::AssembleResult again = tools::assemble(listing, "fuzz.listing");
  if (!again.ok() || again.bytes.size() != size || !std::equal(file.begin(), file.end(), again.bytes.begin())) {
    std::fprintf(stderr, "round trip failed%s%s\n%s\n", again.ok() ? "" : ": ",
                 again.ok() ? "" : again.errors[0].c_str(), listing.c_str());
    std::abort();
  }
  return 0;
}
