// The assembler's encodings, checked against hand-made bytes, and its messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/asm/Assembler.h"
#include "applet/FileLayout.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Assembles a source that should have no errors. Any message fails the test along with the source
// text, but the test goes on. The file name matters only where messages or relative resource paths
// use it.
Bytes assembleOk(const std::string& source, const std::string& file = "t.vcasm") {
  tools::AssembleResult r = tools::assemble(source, file);
  for (const auto& e : r.errors) ADD_FAILURE() << e << "\n in:\n" << source;
  return r.bytes;
}

uint32_t headerWord(const Bytes& b, uint32_t offset) { return applet::readU32(&b[offset]); }

// Drops the header, so it must not be given the output of a .noheader source, which has none.
Bytes body(const Bytes& b) { return Bytes(b.begin() + applet::kHeaderSize, b.end()); }

// Turns pairs of hex digits into bytes. Spaces may stand between pairs but not inside one, so "28
// 1e01" gives 28, 1e, 01.
Bytes hex(const std::string& s) {
  Bytes out;
  // The step depends on what is read, one for a space and two for a pair, so the loop header has
  // none.
  for (size_t i = 0; i + 1 < s.size();) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(uint8_t(std::stoul(s.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

// Each case is a small program and the exact bytes after the header.
struct EncodingCase {
  const char* what;
  const char* source;
  // Read by hex(), so the spacing is free. Operands are little-endian after a one-byte opcode:
  // LibraryCall 2:513 3 is 37, then function 513 as 01 02, count 03 and library 02.
  const char* bytes;
};

// Jump offsets count instructions, not bytes. In the function case Link is instruction 2, so back,
// at 3, becomes 1 and out, at 6, becomes 4. DirectCall takes the plain index instead. Group
// addresses count cells: a has 2 fields times 3 elements and fills 1 to 6, e has no fields and
// takes none, b is 7 and c is 8, so b+2 is 9.
const EncodingCase kEncodings[] = {
    {"jumps at top level are offsets from 0", "Halt\nL1: Jmp L1\nJmpZ 7", "28 1e01000000 1f07000000"},
    {"jumps in a function are offsets from its Link",
     "Halt\nHalt\n.func f\nLink 0\nback: Pop\nJmpNZ back\nJmp out\n.end\nout: Halt",
     "28 28 2600000000 24 2001000000 1e04000000 28"},
    {"a jump after .end is relative to 0 again", ".func f\nLink 0\n.end\nx: Jmp x", "2600000000 1e01000000"},
    {"DirectCall takes the instruction index", "DirectCall g\nHalt\n.func g\nLink 1\nRet 1\n.end",
     "3302000000 28 2601000000 2101000000"},
    {"LibraryCall by name takes the slot's argument count", "LibraryCall conwrite\nLibraryCall onexit",
     "3700000100 3705010100"},
    {"LibraryCall packs function, count and library", "LibraryCall 2:513 3\nLibraryCall 12 0\nLibraryCall messagebox 9",
     "3701020302 370c000000 3706000900"},
    {"CFloat in decimal and as raw bits", "CFloat 1.0\nCFloat -0.5\nCFloat 0x7FF0000000000000",
     "02000000000000f03f 02000000000000e0bf 02000000000000f07f"},
    {"CChar from a number or a one-unit literal", "CChar \"\\u20AC\"\nCChar 0x10041", "01ac200000 0141000100"},
    {"CInt accepts negative, hex and unsigned words", "CInt -1\nCInt 0x7fffffff\nCInt 4294967295",
     "00ffffffff 00ffffff7f 00ffffffff"},
    {"raw bytes in the code are not instructions", "Halt\n.bytes 3d 00ff\nHalt", "28 3d00ff 28"},
    {"group names are addresses, counted from 1 without gaps",
     "CInt a\nCInt b\nCInt b+2\nCInt c\n.group a fields=int,char elements=3\n.group e fields=\n.group b fields=float\n"
     ".group c fields=int elements=0",
     "0001000000 0007000000 0009000000 0008000000"
     " 02000000 03000000 0001 00000000"
     " 00000000 01000000 00000000"
     " 01000000 01000000 02 00000000"
     " 01000000 00000000 00 00000000"},
    {"initialisers take the form of their own type code",
     ".section code\n.group fields=float,int elements=3\n.init int -2\n.init char \"A\"\n.init float 2.5\n"
     ".init string \"hi\"\n.init 7",
     "02000000 03000000 0200 05000000 00feffffff 014100 020000000000000440 03020000006800 6900 07"},
    {"an int initialiser may name a group or a function", ".group p fields=int\n.init int q+1\n.group q fields=int\n"
     ".init int f\nHalt\n.func f\nLink 0\n.end",
     "28 2600000000 01000000 01000000 00 01000000 0003000000 01000000 01000000 00 01000000 0001000000"},
    {"initcount can promise more than the file holds", ".group fields=int initcount=4\n.init int 1",
     "01000000 01000000 00 04000000 0001000000"},
    {"libraries, empty entries included", ".library \"net\"\n.library \"\"",
     "03000000 6e00 6500 7400 00000000"},
    {"resources from inline bytes", ".resource 3\n.data 01 02\n.data 03\n.resource 4",
     "03000000 03000000 010203 04000000 00000000"},
    {"sections come out in file order whatever the source order",
     ".section trailer\n.bytes ee\n.library \"l\"\n.string \"s\"\nHalt", "28 01000000 7300 01000000 6c00 ee"},
};

TEST(Assembler, Encodings) {
  for (const auto& c : kEncodings) {
    SCOPED_TRACE(c.what);
    // The header is left out here; its counts have a test of their own.
    EXPECT_EQ(body(assembleOk(c.source)), hex(c.bytes));
  }
}

TEST(Assembler, HeaderCountsComeFromTheContentUnlessOverridden) {
  Bytes b = assembleOk(
      ".displayFlags 3\nCInt 1\nCFloat 2\nHalt\n.bytes 00\n.string \"a\"\n.group fields=int\n.group fields=\n"
      ".library \"\"\n.resource 1\n.header 4 aa bb\n");
  EXPECT_EQ(headerWord(b, applet::hfVersion), 3000u);
  // CInt, CFloat and Halt count; the .bytes line does not.
  EXPECT_EQ(headerWord(b, applet::hfInstructionCount), 3u);
  // Raw bytes do count towards the size: 5 for CInt, 9 for CFloat, 1 for Halt and 1 from .bytes.
  EXPECT_EQ(headerWord(b, applet::hfCodeSize), 16u);
  EXPECT_EQ(headerWord(b, applet::hfStringCount), 1u);
  EXPECT_EQ(headerWord(b, applet::hfGlobalGroupCount), 2u);
  EXPECT_EQ(headerWord(b, applet::hfLibraryCount), 1u);
  EXPECT_EQ(headerWord(b, applet::hfResourceCount), 1u);
  EXPECT_EQ(headerWord(b, applet::hfDisplayFlags), 3u);
  // .header 4 writes its bytes over the header from offset 4, leaving the counts checked above
  // intact.
  EXPECT_EQ(b[4], 0xaa);
  EXPECT_EQ(b[5], 0xbb);

  // The directives win even where they contradict the content, here a single Halt, and no error is
  // raised.
  Bytes o = assembleOk(
      ".version 1998\n.instructionCount 9\n.codeSize 0x100\n.stringCount 2\n.globalGroupCount 3\n"
      ".libraryCount 4\n.resourceCount 5\nHalt");
  EXPECT_EQ(headerWord(o, applet::hfVersion), 1998u);
  EXPECT_EQ(headerWord(o, applet::hfInstructionCount), 9u);
  EXPECT_EQ(headerWord(o, applet::hfCodeSize), 256u);
  EXPECT_EQ(headerWord(o, applet::hfStringCount), 2u);
  EXPECT_EQ(headerWord(o, applet::hfGlobalGroupCount), 3u);
  EXPECT_EQ(headerWord(o, applet::hfLibraryCount), 4u);
  EXPECT_EQ(headerWord(o, applet::hfResourceCount), 5u);
  // Promised strings, groups, libraries and resources add nothing to the file: it is the header
  // and one byte of code.
  EXPECT_EQ(o.size(), applet::kHeaderSize + 1);

  EXPECT_EQ(assembleOk(".noheader\n.bytes 01 02 03"), hex("010203"));
}

TEST(Assembler, StringLiteralsReuseTheTableAndAppendTheRest) {
  // The .string entry takes index 0 although it comes last in the source. "new" is not in the
  // table, so it is appended once as index 1 and both uses share it. The plain 7 is passed
  // through, though the table has just two entries. Each stored string is its length in 16-bit
  // units, then the units.
  Bytes b = assembleOk("CString \"new\"\nCString \"old\"\nCString \"new\"\nCString 7\n.string \"old\"");
  EXPECT_EQ(headerWord(b, applet::hfStringCount), 2u);
  EXPECT_EQ(body(b), hex("0301000000 0300000000 0301000000 0307000000"
                         " 03000000 6f006c006400 03000000 6e0065007700"));
}

TEST(Assembler, ResourceFromAFileNextToTheSource) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("vcasm-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "sub");
  // The unnamed stream is closed at the end of this statement, so the bytes are on disk before the
  // assembler reads them.
  std::ofstream(dir / "sub" / "pic.bin", std::ios::binary) << "PIC";
  // x.vcasm is never written. Its path just tells the assembler which folder the resource path
  // starts from.
  Bytes b = assembleOk(".resource 9 file \"sub/pic.bin\"", (dir / "x.vcasm").string());
  EXPECT_EQ(body(b), hex("09000000 03000000 504943"));
  tools::AssembleResult missing = tools::assemble(".resource 9 file \"none.bin\"", (dir / "x.vcasm").string());
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_NE(missing.errors[0].find("cannot read resource file"), std::string::npos);
  std::filesystem::remove_all(dir);
}

struct ErrorCase {
  const char* source;
  const char* message;  // the whole first message, "FILE:LINE: ..."
};

// A fault that shows only later is reported at the line that opened the block: a missing .end at
// its .func, surplus initialisers at their .group. Limits are tried one step beyond: 4294967296 is
// one more than a 32-bit word holds, 256 one more than the count byte, and 90 + 7 header bytes end
// at 97 of 96. A .bytes line closes the group before it, so the .init that follows has none.
const ErrorCase kErrors[] = {
    {"Halt\nFrob 1", "e.vcasm:2: unknown opcode Frob"},
    {"Jmp nowhere", "e.vcasm:1: undefined name nowhere"},
    {"a: Halt\n\na: Halt", "e.vcasm:3: duplicate name a (first defined on line 1)"},
    {"Halt 3", "e.vcasm:1: Halt takes no operand"},
    {"CInt", "e.vcasm:1: CInt takes one operand"},
    {"CInt 4294967296", "e.vcasm:1: operand out of range: 4294967296"},
    {"CFloat 1.5x", "e.vcasm:1: bad float: 1.5x"},
    {".func f\nLink 0", "e.vcasm:1: missing .end for .func f"},
    {".end", "e.vcasm:1: .end without .func"},
    {".func f\n.func g", "e.vcasm:2: .func inside .func f (missing .end?)"},
    {"CString \"abc", "e.vcasm:1: unterminated string"},
    {".string \"a\\qb\"", "e.vcasm:1: unknown escape \\q"},
    {".string \"\\u12\"", "e.vcasm:1: \\u needs four hex digits"},
    {"LibraryCall nosuch", "e.vcasm:1: unknown builtin nosuch"},
    {"LibraryCall 1:2", "e.vcasm:1: LibraryCall 1:2 needs an argument count"},
    {"LibraryCall conwrite 256", "e.vcasm:1: argument count out of range: 256"},
    {".init int 1", "e.vcasm:1: .init outside a .group"},
    {".group fields=int\n.init int 1\n.init int 2", "e.vcasm:1: 2 initialisers for 1 cells (write initcount= to force it)"},
    {".group fields=int\n.bytes 00\n.init int 1", "e.vcasm:3: .init outside a .group"},
    {".group fields=int,bogus", "e.vcasm:1: type code must be a number, not bogus"},
    {".init 9 5", "e.vcasm:1: .init outside a .group"},
    {".group fields=int\n.init 9 5", "e.vcasm:2: .init of an unknown type code takes no value"},
    {".data 01", "e.vcasm:1: .data outside a .resource"},
    {".bytes 0", "e.vcasm:1: bad hex bytes: 0"},
    {".header 90 00 00 00 00 00 00 00", "e.vcasm:1: .header bytes run past the 96-byte header"},
    {".section middle", "e.vcasm:1: unknown section middle"},
    {".frobnicate", "e.vcasm:1: unknown directive .frobnicate"},
};

TEST(Assembler, ReportsFileLineAndWhatIsWrong) {
  for (const auto& c : kErrors) {
    SCOPED_TRACE(c.source);
    tools::AssembleResult r = tools::assemble(c.source, "e.vcasm");
    // This has to stop the test, since errors[0] is read below.
    ASSERT_FALSE(r.ok());
    // One error is enough to withhold the whole output; no partial file comes back.
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_EQ(r.errors[0], c.message);
  }
}

TEST(Assembler, ReportsEveryErrorNotJustTheFirst) {
  tools::AssembleResult r = tools::assemble("Frob\nHalt\nCInt x\nPop 1\n", "m.vcasm");
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_EQ(r.errors[0], "m.vcasm:1: unknown opcode Frob");
  EXPECT_EQ(r.errors[1], "m.vcasm:4: Pop takes no operand");
  EXPECT_EQ(r.errors[2], "m.vcasm:3: undefined name x");
}

}  // namespace
