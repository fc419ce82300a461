// vcasm and vcdis on the older formats: `.version` chooses the format, every
// fixture and every damaged variant of it comes back byte for byte, and files the
// listing cannot give back are listed as their bytes.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "V2TestSupport.h"
#include "applet/FileLayout.h"
#include "tools/asm/Disassembler.h"

namespace {

namespace fs = std::filesystem;

// Takes a file through the listing and back. An assembler error is reported here, but the bytes
// are still returned, so the caller's comparison fails too.
std::vector<uint8_t> again(const std::vector<uint8_t>& file) {
  tools::AssembleResult r = tools::assemble(tools::disassemble(file), "listing");
  EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
  return r.bytes;
}

// Reads the sources from the folder at run time, so a new .vcasm file is tested without a change
// here. The order is whatever the folder gives.
std::vector<std::string> fixtureSources() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(fs::path(VELMARC_SOURCE_DIR) / "tests/v2/fixtures"))
    if (e.path().extension() == ".vcasm") {
      std::ifstream in(e.path());
      std::stringstream s;
      s << in.rdbuf();
      out.push_back(s.str());
    }
  return out;
}

TEST(V2Tools, VersionChoosesTheFormat) {
  // Halt takes one byte, so anything beyond the header size plus one would mean the wrong format
  // was written.
  EXPECT_EQ(v2test::assembled(".version 1976\nHalt").size(), v2::kHeaderSize + 1);
  EXPECT_EQ(applet::readU32(v2test::assembled("; a comment\n.version 1999\nHalt").data()), 1999u);
  EXPECT_EQ(v2test::assembled(".version 3000\nHalt").size(), applet::kHeaderSize + 1);  // the newer format
  tools::AssembleResult bad = tools::assemble(".version 2000\nLoad 3\nCWord 70000\nBuiltinCall 300\nJmp nowhere\n", "bad");
  // Four faulty lines give four errors: the assembler goes on after the first one. 70000, for
  // example, is more than 16 bits can hold.
  EXPECT_EQ(bad.errors.size(), 4u);
}

TEST(V2Tools, FixturesAndTheirDamagedCopiesRoundTrip) {
  const auto sources = fixtureSources();
  ASSERT_FALSE(sources.empty());
  for (const std::string& source : sources) {
    const std::vector<uint8_t> file = v2test::assembled(source);
    const std::string listing = tools::disassemble(file);
    // A listing that merely repeats the bytes would also come back equal, so the round trip proves
    // something only when no .image stands in it.
    EXPECT_EQ(listing.find(".image"), std::string::npos) << listing;
    EXPECT_EQ(again(file), file);
    // One cut at a third of the file and one that drops just the last byte, so that damage falls
    // both early and at the very end.
    for (size_t n : {file.size() / 3, file.size() - 1}) {
      std::vector<uint8_t> cut(file.begin(), file.begin() + ptrdiff_t(n));
      EXPECT_EQ(again(cut), cut);
    }
    std::vector<uint8_t> odd = file;
    // Both changes are made to one copy: the listing has to carry an unusual header and extra data
    // at the same time.
    odd[7] = 0x5A;            // a reserved header byte
    odd.push_back(0x99);      // a trailing byte
    EXPECT_EQ(again(odd), odd);
  }
}

TEST(V2Tools, ListingNamesLabelsBuiltinsAndConstants) {
  const std::string listing = tools::disassemble(v2test::assembled(
      ".version 2000\n.float 0.5\nstart: CString \"hi\"\n    BuiltinCall conwriteln\n    CFloat 0.5\n    Jmp start\n"));
  // The source's label start comes back as L0, since the listing numbers its labels; the builtin
  // is given by name and the float by value.
  for (const char* part : {"L0:", "CString \"hi\"", "BuiltinCall conwriteln", "CFloat 0.5", "Jmp L0"})
    EXPECT_NE(listing.find(part), std::string::npos) << part << "\n" << listing;
}

}  // namespace
