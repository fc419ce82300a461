// vcdis output assembles back into the very bytes it came from: for every source
// of the tree, for every prefix of a file that uses each section, and for files
// with random damage.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tools/asm/Assembler.h"
#include "tools/asm/Disassembler.h"
#include "applet/FileLayout.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Uses every section and every kind of item.
const char* kRich = R"(
.displayFlags 7
.header 68 01 02
    CString "Hello\r\n"
    LibraryCall conwrite
    Pop
    CInt 2
    CInt 3
    DirectCall add
    LibraryCall 1:4 2
    CFloat 1.25
    CFloat 0xFFF8000000000001
    CChar "A"
    CInt table+1
    Jmp end
.func add
    Link 2
    WordPFP 0
    Load
top:
    JmpZ top
    SetRet 1
    UnLink
    Ret 2
.end
end:
    Halt
.string "\u00e9\uD800"
.group table fields=int,string,float,char,9 initcount=7
    .init int -5
    .init string "abc"
    .init float 0.1
    .init char 66
    .init 9
.group fields=
.library "first"
.library ""
.resource 3
    .data 01 02 03 04 05
.resource 4
.section trailer
.bytes fe ed
)";

// Assembler errors become non-fatal failures, one for each message, and the bytes are returned
// even then. A caller therefore goes on with whatever was assembled, and the test is still marked
// as failed.
Bytes assembleOk(const std::string& source, const std::string& name) {
  tools::AssembleResult r = tools::assemble(source, name);
  for (const auto& e : r.errors) ADD_FAILURE() << e;
  return r.bytes;
}

// Disassembles, reassembles and compares; on a difference shows the listing.
void expectRoundTrip(const Bytes& file, const std::string& what) {
  // The listing is kept in a variable because both assertions below print it when they fail.
  std::string listing = tools::disassemble(file);
  tools::AssembleResult again = tools::assemble(listing, what + ".listing");
  // A failed assertion leaves only this helper, not the test that called it. The first error is
  // read only on failure, which relies on a failed result carrying at least one message.
  ASSERT_TRUE(again.ok()) << what << ": " << again.errors[0] << "\n" << listing;
  ASSERT_EQ(again.bytes, file) << what << "\n" << listing;
}

TEST(RoundTrip, EveryPrefixOfARichFile) {
  Bytes full = assembleOk(kRich, "rich.vcasm");
  // Both ends count: n = 0 is the empty file and n = full.size() the whole one. A prefix that
  // fails does not stop the loop, so the later ones are still tried.
  for (size_t n = 0; n <= full.size(); ++n)
    expectRoundTrip(Bytes(full.begin(), full.begin() + n), "prefix " + std::to_string(n));
}

TEST(RoundTrip, DamagedFiles) {
  const Bytes full = assembleOk(kRich, "rich.vcasm");
  // The fixed seed gives the same damage on each run, so an iteration number in a failure message
  // is enough to find the case again.
  std::mt19937 rng(20261218);
  for (int iteration = 0; iteration < 3000; ++iteration) {
    Bytes b = full;
    int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      // The offset is below the current size, so the resize further down can only shorten the
      // file, and with at = 0 it empties it.
      size_t at = rng() % b.size();
      switch (rng() % 3) {
        case 0: b[at] = uint8_t(rng()); break;  // any byte, opcodes above 61 included
        case 1:  // a header count nudged or made huge
          if (uint32_t word = 24 + 4 * (rng() % 11); word < 68)
            applet::writeU32(&b[word], rng() % 2 ? applet::readU32(&b[word]) + (rng() % 5) - 2 : uint32_t(rng()));
          break;
        case 2: b.resize(at); break;
      }
      // An emptied file takes no more edits, since the next offset would be a remainder by zero.
      // It still goes through the round trip below.
      if (b.empty()) break;
    }
    expectRoundTrip(b, "damage " + std::to_string(iteration));
    // Ends the test at the first bad file; otherwise up to 3000 listings could be printed.
    if (HasFatalFailure()) return;
  }
}

TEST(RoundTrip, ListingIsReadable) {
  std::string listing = tools::disassemble(assembleOk(kRich, "rich.vcasm"));
  // The numbers in generated names count instructions from 0. Twelve stand before add, so it is
  // listed as f12; top marks the JmpZ at 15 and end the Halt at 19.
  for (const char* expected : {
           "    CString \"Hello\\r\\n\"\n    LibraryCall conwrite 1\n",  // literals and builtin names
           "    DirectCall f12\n",                                        // calls name the function
           "    LibraryCall 1:4 2\n",
           "\n.func f12\n    Link 2\n    WordPFP 0\n    Load\nL15:\n    JmpZ L15\n",  // relative to Link
           "    Ret 2\n.end\nL19:\n    Halt\n",                                     // back at top level
           "    Jmp L19\n",
           ".group fields=int,string,float,char,9 initcount=7\n    .init int -5\n",
           "    .init float 0.1\n    .init char 66\n    .init 9\n",
           ".library \"\"\n",
           ".string \"\\u00E9\\uD800\"\n",
       })
    EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\nnot in:\n" << listing;
}

// Every assembly source of the tree: fixtures, benchmarks and examples.
TEST(RoundTrip, EverySourceOfTheTree) {
  int sources = 0;
  for (const char* dir : {VELMARC_SOURCE_DIR "/tests/fixtures", VELMARC_SOURCE_DIR "/bench",
                          VELMARC_SOURCE_DIR "/examples", VELMARC_SOURCE_DIR "/fuzz"}) {
    // The directory iterator would throw on a missing folder, so such a folder is passed over.
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (entry.path().extension() != ".vcasm") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The round trip is given only the file name, so the trace adds the full path to failures in
      // this pass.
      SCOPED_TRACE(entry.path().string());
      expectRoundTrip(assembleOk(text, entry.path().string()), entry.path().filename().string());
      ++sources;
    }
  }
  // Without this count the test would pass when no folder or source was found.
  EXPECT_GT(sources, 0) << "no assembly sources found";
}

TEST(FormatFloat, ShortestTextThatReadsBack) {
  // formatFloat takes the bit pattern, so the double is copied byte for byte and not converted to
  // an integer.
  auto bitsOf = [](double d) {
    uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
  };
  EXPECT_EQ(tools::formatFloat(bitsOf(0.1)), "0.1");
  // Negative zero equals zero in a comparison, so only its text shows that the sign bit was kept.
  EXPECT_EQ(tools::formatFloat(bitsOf(-0.0)), "-0");
  EXPECT_EQ(tools::formatFloat(bitsOf(1e300)), "1e+300");
  EXPECT_EQ(tools::formatFloat(bitsOf(5e-324)), "5e-324");
  // Infinity has no decimal form here and is written as its bits, a form CFloat also accepts in
  // kRich.
  EXPECT_EQ(tools::formatFloat(0x7FF0000000000000), "0x7FF0000000000000");
}

}  // namespace
