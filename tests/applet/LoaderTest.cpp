// Reading applet files: what a well-formed file turns into in the machine, and the
// malformed files that are refused without a message.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "applet/Loader.h"
#include "tests/vm/VmTestSupport.h"

using namespace vmtest;

namespace {

// Builds file contents piece by piece, lowest byte first whatever the host's byte order. Each call
// returns the object, so a record can be written as one chain.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint8_t v) { b.push_back(v); return *this; }
  // 0x1234 is appended as 34 12. The wider writers are built on this one, low half first.
  Bytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  Bytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
  Bytes& f64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    return u32(uint32_t(v)).u32(uint32_t(v >> 32));
  }
  // A count of UTF-16 units, then the units, with no terminator: u"hi" becomes 02 00 00 00 68 00
  // 69 00.
  Bytes& text(std::u16string_view s) {
    u32(uint32_t(s.size()));
    for (char16_t c : s) u16(c);
    return *this;
  }
  Bytes& op(vm::Op o) { return u8(uint8_t(o)); }
};

// The counts written to the header. They are independent of the bytes that follow, so a test can
// make the two disagree.
struct Counts {
  uint32_t instructions = 0, strings = 0, groups = 0, libraries = 0, resources = 0;
  uint32_t codeSize = UINT32_MAX;  // default: the size of the code bytes
};

// Lays out a file as 96 header bytes, the code, then `rest`, which holds strings, global groups,
// libraries and resources in that order. Nothing is checked, since malformed files are made here
// too.
std::vector<uint8_t> appletFile(const Counts& c, const Bytes& code, const Bytes& rest = {}) {
  Bytes h;
  h.u32(3000);
  // Zeroes the header after its first word, so fields not put below read as 0.
  h.b.resize(96);
  // Overwrites four header bytes in place, low byte first; `at` is a byte offset into the file.
  auto put = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) h.b[at + i] = uint8_t(v >> (8 * i)); };
  put(applet::hfInstructionCount, c.instructions);
  put(applet::hfCodeSize, c.codeSize == UINT32_MAX ? uint32_t(code.b.size()) : c.codeSize);
  put(applet::hfStringCount, c.strings);
  put(applet::hfLibraryCount, c.libraries);
  put(applet::hfResourceCount, c.resources);
  put(applet::hfGlobalGroupCount, c.groups);
  put(applet::hfDisplayFlags, 7);
  h.b.insert(h.b.end(), code.b.begin(), code.b.end());
  h.b.insert(h.b.end(), rest.b.begin(), rest.b.end());
  return h.b;
}

// Notes each resource as sum_id:size, so one string comparison checks the key, the length and the
// order of writing.
struct RecordingResources : applet::ResourceWriter {
  std::vector<std::string> written;
  void write(int32_t sum, uint32_t id, std::span<const uint8_t> data) override {
    written.push_back(std::to_string(sum) + "_" + std::to_string(id) + ":" + std::to_string(data.size()));
  }
};

// Loads nothing and notes only the names it was asked for, which shows which entries reach the
// loader.
struct RecordingLibraries : applet::LibraryLoader {
  std::vector<std::string> loaded;
  void load(vm::NativeLibrary& library, vm::MachineAccess&) override { loaded.push_back(narrow(library.name)); }
};

struct Refusal {
  const char* what;
  std::vector<uint8_t> file;
};
// Found by gtest through the namespace of Refusal; a failing case is then shown by its description
// instead of its bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

std::vector<Refusal> refusals() {
  Bytes cint;
  // Five bytes, an opcode and a 4-byte operand: enough for one instruction, so a count of 2 runs
  // off the section.
  cint.op(vm::Op::CInt).u32(1);
  Bytes group;  // one int cell, one initialiser cut short
  // One field, one element, type 0, one initialiser of type 0, and then only two of the four bytes
  // of its int.
  group.u32(1).u32(1).u8(0).u32(1).u8(0).u16(5);
  // Each file breaks one bound and is otherwise plausible, so a case points at one check. The huge
  // counts also require that a count is not believed before the bytes behind it are there.
  return {
      {"95 bytes", std::vector<uint8_t>(95)},
      {"code section past the end", appletFile({.instructions = 1, .codeSize = 10}, {})},
      {"more instructions than the section holds", appletFile({.instructions = 2}, cint)},
      {"operand past the section", appletFile({.instructions = 1}, Bytes().op(vm::Op::CInt).u16(1))},
      {"opcode 62", appletFile({.instructions = 1}, Bytes().u8(62))},
      {"opcode 255", appletFile({.instructions = 1}, Bytes().u8(255))},
      {"string count past the end", appletFile({.strings = 1}, {})},
      {"huge string count", appletFile({.strings = 0xFFFFFFFF}, {}, Bytes().text(u"x"))},
      {"string text past the end", appletFile({.strings = 1}, {}, Bytes().u32(5).u16('a'))},
      {"group counts past the end", appletFile({.groups = 1}, {}, Bytes().u32(1).u32(1))},
      {"field types past the end", appletFile({.groups = 1}, {}, Bytes().u32(1000).u32(1).u32(0))},
      {"initialiser past the end", appletFile({.groups = 1}, {}, group)},
      {"library entries past the end", appletFile({.libraries = 2}, {}, Bytes().text(u"a"))},
      {"resource data past the end", appletFile({.resources = 1}, {}, Bytes().u32(3).u32(10).u8(1))},
  };
}

struct LoaderRefuses : ::testing::TestWithParam<Refusal> {};

// Refusal has to come before anything is installed: afterwards the machine has no memory block and
// no library, no resource was written and no message shown.
TEST_P(LoaderRefuses, WithoutAMessageOrAChange) {
  Rig rig;
  RecordingResources resources;
  EXPECT_FALSE(applet::load(GetParam().file));
  EXPECT_FALSE(applet::loadAndRun(rig.machine, GetParam().file, u"\\a.app", &resources));
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_TRUE(resources.written.empty());
  EXPECT_EQ(rig.machine.memory().blockCount(), 0u);
  EXPECT_TRUE(rig.machine.libraries().empty());
}

INSTANTIATE_TEST_SUITE_P(Malformed, LoaderRefuses, ::testing::ValuesIn(refusals()));

TEST(Loader, HeaderOnlyFileLoadsAndHasNoInstructionToRun) {
  Rig rig;
  // 96 zero bytes are a complete file with every count 0. Loading accepts it; the run then fails
  // at instruction 0, and unlike a refused file this does show a message.
  std::vector<uint8_t> file(96);
  ASSERT_TRUE(applet::load(file));
  EXPECT_FALSE(applet::loadAndRun(rig.machine, file, u"x"));
  EXPECT_EQ(rig.messages.shown, std::vector<std::string>{"runtime error at 0 Invalid"});
}

TEST(Loader, BuildsCodePoolGlobalsLibrariesAndResources) {
  Bytes code;
  // Pushes 1.0, then pool strings 1 ("hi") and 0 (empty), and last the cell at address 4, which
  // the globals below set to "s". The instruction count is 6, so the two surplus bytes are not
  // decoded.
  code.op(vm::Op::CFloat).f64(1.0).op(vm::Op::CString).u32(1).op(vm::Op::CString).u32(0);
  code.op(vm::Op::CInt).u32(4).op(vm::Op::Load).op(vm::Op::Halt);
  code.u8(99).u8(99);  // surplus bytes after the last instruction

  Bytes rest;
  rest.text(u"").text(u"hi");
  // 3 fields (int, char, float) x 2 elements, 4 initialisers: int 5, type 7 (nothing),
  // an int in the float field, a string in the int field of element 1.
  rest.u32(3).u32(2).u8(0).u8(1).u8(2).u32(4);
  // Initialisers fill cells from address 1, element after element, so the fourth goes to element
  // 1, field 0, at 1 + 3 = 4. They replace the type of the field as well: type 7 leaves int 0 in
  // the char cell at 2. Cells 5 and 6 get none and keep the zero of their field type.
  rest.u8(0).u32(5).u8(7).u8(0).u32(9).u8(3).text(u"s");
  rest.u32(0).u32(5).u32(3);        // no cells: no address, no initialiser read
  rest.u32(1).u32(1).u8(3).u32(0);  // one string cell
  // The empty name takes no number, so "net" becomes library 1 and the machine holds two.
  rest.text(u"base").text(u"").text(u"net");
  rest.u32(3).u32(2).u8(1).u8(2).u32(3).u32(0);

  std::vector<uint8_t> file = appletFile(
      {.instructions = 6, .strings = 2, .groups = 3, .libraries = 3, .resources = 2}, code, rest);
  Rig rig;
  RecordingResources resources;
  RecordingLibraries libraries;
  EXPECT_TRUE(applet::loadAndRun(rig.machine, file, u"\\a.app", &resources, &libraries));

  EXPECT_EQ(rig.stack(), "float 1, string hi, string , string s");
  std::string cells;
  // The first group takes addresses 1 to 6 and the string cell 7; 8 belongs to no block and shows
  // as "-".
  for (uint32_t a = 1; a <= 8; ++a) {
    vm::Value v;
    cells += (rig.machine.load(a, v) ? show(v) : "-") + ";";
  }
  EXPECT_EQ(cells, "int 5;int 0;int 9;string s;char 0;float 0;string ;-;");
  EXPECT_EQ(rig.machine.libraries().size(), 2u);
  EXPECT_EQ(narrow(rig.machine.libraries()[1].name), "net");
  EXPECT_EQ(libraries.loaded, std::vector<std::string>{"net"});  // position 0 is never loaded
  // 556 is the sum of the character codes of \a.app: 92 + 97 + 46 + 97 + 112 + 112. A resource of
  // length 0 is still written, and a repeated id is not merged.
  EXPECT_EQ(resources.written, (std::vector<std::string>{"556_3:2", "556_3:0"}));
  EXPECT_TRUE(rig.machine.stringPool().empty());
  EXPECT_EQ(rig.machine.header()[64], 7);
}

TEST(Loader, EmptyFirstLibraryNameGivesTheNextOneNumberZero) {
  std::vector<uint8_t> file = appletFile({.libraries = 2}, {}, Bytes().text(u"").text(u"net"));
  std::optional<applet::LoadedApplet> a = applet::load(file);
  ASSERT_TRUE(a);
  Rig rig;
  RecordingLibraries libraries;
  // "net" is library 0 in the machine but second in the file, and it is loaded. What is left out
  // of loading is thus the file's first entry, not the machine's number 0.
  EXPECT_TRUE(applet::install(rig.machine, *a, u"x", nullptr, &libraries));
  ASSERT_EQ(rig.machine.libraries().size(), 1u);
  EXPECT_EQ(narrow(rig.machine.libraries()[0].name), "net");
  EXPECT_EQ(libraries.loaded, std::vector<std::string>{"net"});
}

TEST(Loader, GlobalsBeyondTheMemoryAreRefusedAtInstall) {
  // Two fields times 0x40000000 elements are 2^31 cells. The product still fits 32 bits, so the
  // refusal does not depend on a wrapped count.
  std::vector<uint8_t> file =
      appletFile({.groups = 1}, {}, Bytes().u32(2).u32(0x40000000).u8(0).u8(0).u32(0));
  Rig rig;
  EXPECT_FALSE(applet::loadAndRun(rig.machine, file, u"x"));
  EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(Loader, RunsFromAHostFileAndRefusesAMissingOne) {
  std::string path = ::testing::TempDir() + "loader_test.app";
  std::vector<uint8_t> file = appletFile({.instructions = 1}, Bytes().op(vm::Op::Halt));
  // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
  // before the file is loaded.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
  Rig rig;
  EXPECT_TRUE(applet::loadAndRunFile(rig.machine, path, u"x"));
  std::remove(path.c_str());
  EXPECT_FALSE(applet::loadAndRunFile(rig.machine, path, u"x"));
}

}  // namespace

// Every header byte is either part of exactly one word the runtime reads or
// reserved.
TEST(FileLayout, TheReservedRangesAreTheBytesNoWordCovers) {
  // Counts the claims on each header byte. 0 would mean a gap and 2 an overlap, so a new header
  // word must also be taken out of the reserved ranges.
  std::array<int, applet::kHeaderSize> owners{};
  for (const applet::HeaderWord& w : applet::kHeaderWords)
    for (uint32_t i = w.field; i < w.field + 4; ++i) ++owners[i];
  for (const applet::ByteRange& r : applet::kReservedRanges)
    for (uint32_t i = r.begin; i < r.end; ++i) ++owners[i];
  for (size_t i = 0; i < owners.size(); ++i) EXPECT_EQ(owners[i], 1) << "header byte " << i;
  EXPECT_EQ(applet::kReservedRanges.size(), 6u);
}
