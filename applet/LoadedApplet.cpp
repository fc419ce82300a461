/*
 * Parses an applet file in one forward pass: header, code, strings, global groups, libraries,
 * resources. No section offsets are stored, so each section starts where the reader stopped in the
 * one before, and the order of the blocks in load is the format itself. Item counts are checked
 * against the bytes left before their loops start, which bounds the memory reserved. Overrun is
 * sticky: the loops stop on it and load then refuses the file.
 */
#include "applet/LoadedApplet.h"

#include <algorithm>

#include "applet/ByteReader.h"
#include "vm/Opcodes.h"

namespace applet {

namespace {

// Decodes `count` instructions from the code section; false when an opcode is not
// valid or an operand runs past the section.
bool decodeCode(std::span<const uint8_t> section, uint32_t count, std::vector<vm::Instruction>& out) {
  if (count > section.size()) return false;  // every instruction takes a byte at least
  out.resize(count);
  size_t at = 0;
  for (vm::Instruction& in : out) {
    if (at >= section.size()) return false;
    uint8_t op = section[at++];
    if (op >= vm::kOpcodeCount) return false;
    unsigned size = vm::operandSize(op);
    // Here at is at most section.size(), so the subtraction cannot wrap. With 5 bytes and an
    // opcode at 0, a 4-byte operand just fits; with 4 bytes it is refused.
    if (size > section.size() - at) return false;
    in.op = op;
    std::memcpy(in.operand, section.data() + at, size);
    at += size;
  }
  return true;  // bytes after the last instruction are skipped
}

// An unknown type code consumes only its own byte, yet its empty value still takes a place in the
// list, so later initialisers keep their cell numbers.
vm::Value readInitialiser(ByteReader& r) {
  switch (r.u8()) {
    case tcInt: return vm::Value::ofInt(int32_t(r.u32()));
    case tcChar: return vm::Value::ofChar(r.u16());
    case tcFloat: return vm::Value::ofFloat(r.f64());
    case tcString: {
      uint32_t length = r.u32();
      return vm::Value::ofString(r.text(length));
    }
    default: return vm::Value();  // stores nothing
  }
}

// A count of items each at least `minBytes` long that cannot fit in what is left.
bool tooMany(const ByteReader& r, uint64_t count, uint64_t minBytes) {
  return count * minBytes > r.remaining();
}

}  // namespace

std::optional<LoadedApplet> load(std::span<const uint8_t> file) {
  if (file.size() < kHeaderSize) return std::nullopt;
  LoadedApplet a;
  ByteReader r(file);
  std::span<const uint8_t> header = r.bytes(kHeaderSize);
  std::copy(header.begin(), header.end(), a.header.begin());

  std::span<const uint8_t> code = r.bytes(a.headerWord(hfCodeSize));
  // A code section that is cut off comes back as an empty span, from which zero instructions would
  // decode successfully, so overrun is tested first.
  if (r.overrun() || !decodeCode(code, a.headerWord(hfInstructionCount), a.code)) return std::nullopt;

  uint32_t strings = a.headerWord(hfStringCount);
  if (tooMany(r, strings, 4)) return std::nullopt;
  a.strings.reserve(strings);
  for (uint32_t i = 0; i < strings && !r.overrun(); ++i) a.strings.push_back(r.text(r.u32()));

  uint32_t groups = a.headerWord(hfGlobalGroupCount);
  // 12 is the smallest group: three 32-bit counts, with no field types and no initialisers.
  if (tooMany(r, groups, 12)) return std::nullopt;
  a.globals.reserve(groups);
  for (uint32_t i = 0; i < groups && !r.overrun(); ++i) {
    GlobalGroup& g = a.globals.emplace_back();
    g.fieldCount = r.u32();
    g.elementCount = r.u32();
    std::span<const uint8_t> types = r.bytes(g.fieldCount);
    g.fieldTypes.assign(types.begin(), types.end());
    uint64_t inits = std::min<uint64_t>(r.u32(), g.cellCount());
    // Refusing here also guarantees that an accepted group has exactly fieldCount type codes,
    // which installGlobals relies on when it indexes them.
    if (r.overrun() || tooMany(r, inits, 1)) return std::nullopt;
    g.initialisers.reserve(size_t(inits));
    for (uint64_t s = 0; s < inits && !r.overrun(); ++s) g.initialisers.push_back(readInitialiser(r));
  }

  uint32_t libraries = a.headerWord(hfLibraryCount);
  if (tooMany(r, libraries, 4)) return std::nullopt;
  for (uint32_t p = 0; p < libraries && !r.overrun(); ++p) {
    uint32_t length = r.u32();
    // Unnamed entries are dropped but still counted: lengths 0 and 5 give one entry, with position
    // 1.
    if (length) a.libraries.push_back(LibraryEntry{p, r.text(length)});
  }

  uint32_t resources = a.headerWord(hfResourceCount);
  if (tooMany(r, resources, 8)) return std::nullopt;
  for (uint32_t i = 0; i < resources && !r.overrun(); ++i) {
    uint32_t identifier = r.u32();
    std::span<const uint8_t> data = r.bytes(r.u32());
    a.resources.push_back(ResourceEntry{identifier, {data.begin(), data.end()}});
  }

  if (r.overrun()) return std::nullopt;
  return a;
}

}  // namespace applet
