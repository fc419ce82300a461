/*
 * Turns an older applet file into assembly text and keeps that text only if assembling it gives
 * the file back. `disassembleV2` loads the bytes, `listing` writes the directives and then the
 * code, and `assembleV2` rebuilds a file from the result for comparison. If loading or the
 * comparison fails, the whole file is written as `.image` lines instead. `listing` itself
 * therefore reports no errors: whatever it leaves out shows up as a mismatch.
 */
#include "tools/asm/V2Disassembler.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <set>

#include "applet/FileLayout.h"
#include "tools/asm/Names.h"
#include "tools/asm/TextCodec.h"
#include "tools/asm/V2Assembler.h"
#include "v2/Loader.h"
#include "v2/Opcodes.h"

namespace tools {
namespace {

using namespace v2;

constexpr const char* kTypeNames[] = {"int", "char", "float", "string"};

// Empty input still gives the prefix and a line end, so a directive without data stays a complete
// line. `perLine` must not be 0, or the loop would never advance.
std::string hex(std::span<const uint8_t> bytes, size_t perLine, const std::string& prefix) {
  std::string out;
  if (bytes.empty()) return prefix + "\n";
  for (size_t i = 0; i < bytes.size(); i += perLine) {
    out += prefix;
    for (size_t k = i; k < bytes.size() && k < i + perLine; ++k) {
      char b[4];
      std::snprintf(b, sizeof b, " %02x", bytes[k]);
      out += b;
    }
    out += "\n";
  }
  return out;
}

// Shortest text that reads back as these bits; raw bits for NaN and infinities.
std::string floatLiteral(uint32_t bits) {
  const float f = std::bit_cast<float>(bits);
  char buf[48];
  // `to_chars` would write only "inf" or "nan" here, which loses the payload bits of a NaN.
  if (!std::isfinite(f)) {
    std::snprintf(buf, sizeof buf, "0x%08" PRIx32, bits);
    return buf;
  }
  // Without a precision argument `to_chars` gives the shortest text that round-trips, and it
  // writes no terminating zero, hence the pointer pair below. A value of 3 comes out as "3" and
  // becomes "3.0"; "0.5" and "1e+10" stay as they are.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  std::string s(buf, end);
  // The assembler tells floats from raw bits and labels by their look.
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s;
}

// The pool's strings, when it is made of zero-terminated ones.
bool poolStrings(const std::u16string& pool, std::vector<std::u16string>& out, std::vector<uint32_t>& starts) {
  // `out` and `starts` grow in step: the pool "ab\0c\0" gives "ab" at 0 and "c" at 3. An empty
  // pool succeeds with no strings.
  size_t at = 0;
  while (at < pool.size()) {
    size_t end = pool.find(u'\0', at);
    // A tail without its zero is not added, but the strings before it stay in `out`, and `listing`
    // still writes them.
    if (end == std::u16string::npos) return false;
    starts.push_back(uint32_t(at));
    out.push_back(pool.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

std::string listing(const Image& image) {
  std::string out = "; an older applet (";
  out += image.layout == Layout::early ? "1976/1982" : "1999/2000";
  out += " layout)\n.version " + std::to_string(image.version) + "\n";
  out += ".cells " + std::to_string(applet::readU32(&image.header[hfCellCount])) + "\n";
  out += ".codeSize " + std::to_string(image.codeSize) + "\n";
  if (image.layout == Layout::late)
    for (HeaderField f : {hfFloatTableSize, hfGlobalTableSize, hfPoolLength})
      if (applet::readU32(&image.header[f])) out += ".header " + std::to_string(unsigned(f)) + hex(std::span(&image.header[f], 4), 4, "");
  // One nonzero byte is enough to write all sixteen bytes from offset 4, and the `break` keeps
  // that to a single line.
  for (size_t i = 4; i < hfCodeSize; ++i)
    if (image.header[i]) {
      out += ".header 4" + hex(std::span(&image.header[4], 16), 16, "");
      break;
    }
  // Duplicates are written too, in table order, because code refers to floats by index.
  for (uint32_t f : image.floats) out += ".float " + floatLiteral(f) + "\n";
  std::vector<std::u16string> strings;
  std::vector<uint32_t> starts;
  const bool plainPool = poolStrings(image.pool, strings, starts);
  for (const auto& s : strings) out += ".string " + quote(s) + "\n";
  for (const GlobalRange& r : image.ranges)
    out += ".global " + (r.type < 4 ? std::string(kTypeNames[r.type]) : std::to_string(r.type)) + " " +
           std::to_string(r.count) + "\n";
  for (const Resource& r : image.resources)
    out += ".resource " + std::to_string(r.identifier) + " " + quote(r.name) + hex(r.data, SIZE_MAX, "");

  // Instruction starts, then jump targets among them.
  const std::vector<uint8_t>& code = image.code;
  // The first pass stops at an unknown opcode or an operand that runs past the end, so neither
  // `kOpcodes` nor `code` is read out of range. Targets are gathered before printing because a
  // jump may go backwards to a line already written.
  std::set<uint32_t> starts2, targets;
  for (uint32_t p = 0; p < code.size();) {
    const uint8_t op = code[p];
    if (op >= kOpcodeCount || p + 1 + kOpcodes[op].operandBytes > code.size()) break;
    starts2.insert(p);
    const unsigned n = kOpcodes[op].operandBytes;
    if (op == uint8_t(Op::Jmp) || op == uint8_t(Op::JmpZ) || op == uint8_t(Op::JmpNZ) || op == uint8_t(Op::DirectCall))
      targets.insert(uint32_t(code[p + 1]) << 8 | code[p + 2]);
    p += 1 + n;
  }
  // Compares bits, so 0.0 and -0.0 differ. In the table 1.0, 2.0, 1.0, index 0 prints as `1.0` but
  // index 2 as `#2`, since the literal alone could not tell the two entries apart.
  auto firstFloat = [&](uint32_t i) {
    for (uint32_t k = 0; k < i; ++k)
      if (image.floats[k] == image.floats[i]) return false;
    return true;
  };
  uint32_t p = 0;
  while (p < code.size()) {
    // Both passes step by the same lengths, so this is reached only where the first pass stopped;
    // the rest goes out as raw bytes.
    if (!starts2.count(p)) {
      out += hex(std::span(code).subspan(p), 16, ".bytes");
      break;
    }
    if (targets.count(p)) out += "L" + std::to_string(p) + ":\n";
    const uint8_t op = code[p];
    const unsigned n = kOpcodes[op].operandBytes;
    // Operands are stored high byte first: 01 2c gives 300.
    uint32_t v = 0;
    for (unsigned k = 0; k < n; ++k) v = v << 8 | code[p + 1 + k];
    out += "    " + std::string(kOpcodes[op].name);
    switch (Op(op)) {
      case Op::CInt: out += " " + std::to_string(int32_t(v)); break;
      case Op::CFloat:
        // The range test must come before `firstFloat`, which indexes the table without checking.
        out += v < image.floats.size() && firstFloat(v) ? " " + floatLiteral(image.floats[v]) : " #" + std::to_string(v);
        break;
      case Op::CString: {
        // The operand is a character offset into the pool, not a string number. An offset inside a
        // string, or a repeat of an earlier string, prints as `#`: with "a\0a\0", 0 gives the
        // quoted text and 2 gives `#2`.
        size_t i = 0;
        while (plainPool && i < starts.size() && starts[i] != v) ++i;
        bool first = plainPool && i < starts.size();
        for (size_t k = 0; first && k < i; ++k) first = strings[k] != strings[i];
        out += first ? " " + quote(strings[i]) : " #" + std::to_string(v);
        break;
      }
      case Op::Jmp: case Op::JmpZ: case Op::JmpNZ: case Op::DirectCall:
        // A label is printed only at an instruction start, so any other target stays a number.
        out += starts2.count(v) ? " L" + std::to_string(v) : " " + std::to_string(v);
        break;
      case Op::BuiltinCall:
        out += slotName(v).empty() ? " " + std::to_string(v) : " " + std::string(slotName(v));
        break;
      default:
        if (n) out += " " + std::to_string(v);
        break;
    }
    out += "\n";
    p += 1 + n;
  }
  return out;
}

}  // namespace

bool isV2File(std::span<const uint8_t> file) { return file.size() >= 4 && layoutOf(applet::readU32(file.data())); }

// The file must hold at least four bytes, as `isV2File` checks, because the version is read even
// when loading failed.
std::string disassembleV2(std::span<const uint8_t> file) {
  LoadResult loaded = load(file);
  const uint32_t version = applet::readU32(file.data());
  if (loaded.image) {
    std::string text = listing(*loaded.image);
    AssembleResult again = assembleV2(text, "listing");
    // The sizes are compared first because this form of `std::equal` reads as many bytes from
    // `file` as `again.bytes` has.
    if (again.ok() && again.bytes.size() == file.size() && std::equal(again.bytes.begin(), again.bytes.end(), file.begin()))
      return text;
  }
  // What the listing cannot say goes byte for byte.
  std::string why = loaded.image ? "bytes the listing cannot give back" : loaded.error;
  return "; an older applet, listed as its bytes: " + why + "\n.version " + std::to_string(version) + "\n" +
         hex(file, 16, ".image");
}

}  // namespace tools
