/*
 * Decodes an applet file into members, then prints those members as listing text. The readers
 * share one cursor and run in the order code, strings, globals, libraries, resources, each
 * starting where the one before stopped. Printing has to wait until they are done, because header
 * counts are compared with what was really read and string operands are looked up in the string
 * table. When an item does not fit in the file, the shared cut_ flag stops the later readers and
 * the remaining bytes are kept raw. Files that isV2File recognises take a separate path through
 * disassembleV2.
 */
#include "tools/asm/Disassembler.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "applet/FileLayout.h"
#include "tools/asm/Names.h"
#include "tools/asm/TextCodec.h"
#include "tools/asm/V2Disassembler.h"
#include "vm/Opcodes.h"

namespace tools {

// Raises the precision until strtod gives back the same bits: 0.1 stops at one digit, while the
// sum of 0.1 and 0.2 needs all 17. Seventeen significant digits are enough for any finite binary64
// value, so the loop ends on a match. Comparing bits instead of values keeps -0.0 apart from 0.0.
std::string formatFloat(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, 8);
  char buf[40];
  // Decimal text would lose the sign and payload of a NaN, so these values keep their bit pattern.
  if (!std::isfinite(d)) {
    std::snprintf(buf, sizeof buf, "0x%016" PRIX64, bits);
    return buf;
  }
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, d);
    double back = std::strtod(buf, nullptr);
    uint64_t backBits;
    std::memcpy(&backBits, &back, 8);
    if (backBits == bits) break;
  }
  return buf;
}

namespace {

using namespace applet;  // the file layout

// The operand is 0 when the opcode has none. A 4-byte operand is stored zero-extended, so printing
// casts it back to int32_t where a sign matters.
struct Instr {
  uint8_t op;
  uint64_t operand;  // the word, or the float's bits
};

// The code decides which member is filled: value for int, char and float (as bits), text for
// string. Any other code has no payload.
struct Init {
  uint8_t code;
  uint64_t value = 0;
  std::u16string text;
};

// initCount is the number stored in the file and can be larger than inits.size(); printGroups
// writes it out when the two differ.
struct Group {
  std::vector<uint8_t> types;
  uint32_t elements = 0;
  uint32_t initCount = 0;
  std::vector<Init> inits;
};

struct Resource {
  uint32_t id;
  std::vector<uint8_t> data;
};

// Reads the file front to back; every read either fits in the file or fails.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> d) : d_(d) {}
  size_t pos() const { return pos_; }
  // Relies on pos_ staying at or below the file size, because the unsigned difference would wrap
  // otherwise. The reads check before they advance, but seek does not, so its callers must pass a
  // position inside the file or at its end.
  size_t left() const { return d_.size() - pos_; }
  bool u8(uint8_t& v) {
    if (left() < 1) return false;
    v = d_[pos_++];
    return true;
  }
  bool u32(uint32_t& v) {
    if (left() < 4) return false;
    v = readU32(&d_[pos_]);
    pos_ += 4;
    return true;
  }
  bool u64(uint64_t& v) {
    if (left() < 8) return false;
    v = readU64(&d_[pos_]);
    pos_ += 8;
    return true;
  }
  bool text(std::u16string& out) {
    uint32_t n;
    // Halving left() avoids doubling n, and checking before resize keeps a huge count in a short
    // file from allocating. On failure the count itself may already be consumed, which is why
    // callers remember where the item began.
    if (!u32(n) || left() / 2 < n) return false;
    out.resize(n);
    for (uint32_t i = 0; i < n; ++i) out[i] = char16_t(d_[pos_ + 2 * i] | d_[pos_ + 2 * i + 1] << 8);
    pos_ += 2 * size_t(n);
    return true;
  }
  bool bytes(size_t n, std::vector<uint8_t>& out) {
    if (left() < n) return false;
    out.assign(d_.begin() + pos_, d_.begin() + pos_ + n);
    pos_ += n;
    return true;
  }
  void seek(size_t p) { pos_ = p; }
  std::span<const uint8_t> rest() const { return d_.subspan(pos_); }

 private:
  std::span<const uint8_t> d_;
  size_t pos_ = 0;
};

// Puts a space before each byte so that the result can follow a directive or number directly:
// bytes 0A FF give " 0a ff".
std::string hexList(std::span<const uint8_t> bytes) {
  std::string out;
  for (uint8_t b : bytes) {
    char buf[4];
    std::snprintf(buf, sizeof buf, " %02x", b);
    out += buf;
  }
  return out;
}

// Writes 16 bytes a line, so 20 bytes give a line of 16 and one of 4; an empty span writes
// nothing.
void appendHexLines(std::string& out, const char* directive, std::span<const uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); i += 16)
    out += directive + hexList(bytes.subspan(i, std::min<size_t>(16, bytes.size() - i))) + "\n";
}

// A code past string is printed as its number, so that an unknown type byte is not lost. The names
// must stay in the order of the codes.
std::string typeName(uint8_t code) {
  static constexpr const char* names[] = {"int", "char", "float", "string"};
  return code <= tcString ? names[code] : std::to_string(code);
}

// Use one object for one run, since the readers append to the members. The file's bytes are not
// copied as a whole and must outlive the object.
class Disassembler {
 public:
  explicit Disassembler(std::span<const uint8_t> file) : file_(file), in_(file) {}

  std::string run() {
    std::string out = "; applet listing; vcasm turns it back into the same bytes\n";
    // Without a whole header no count can be read, so the entire file is printed as bytes.
    if (file_.size() < kHeaderSize) {
      out += ".noheader\n";
      appendHexLines(out, ".bytes", file_);
      return out;
    }
    const uint8_t* h = file_.data();
    in_.seek(kHeaderSize);
    // These calls follow the order of the sections in the file and cannot be swapped.
    readCode(readU32(h + hfInstructionCount), readU32(h + hfCodeSize));
    readStrings(readU32(h + hfStringCount));
    readGroups(readU32(h + hfGlobalGroupCount));
    readLibraries(readU32(h + hfLibraryCount));
    readResources(readU32(h + hfResourceCount));
    // After a cut the remaining bytes already belong to the section that failed, so only an uncut
    // file can have a trailer.
    if (!cut_) rawAfter_[5] = {in_.rest().begin(), in_.rest().end()};

    // The words that are no counts always, then the reserved bytes that are set,
    // then the counts that differ from what the sections hold.
    for (const HeaderWord& word : kHeaderWords)
      if (!word.isCount) out += "." + std::string(word.name) + " " + std::to_string(readU32(h + word.field)) + "\n";
    for (const ByteRange& r : kReservedRanges) {
      // One set byte is enough to print the whole range, led by its offset in the header.
      bool used = false;
      for (uint32_t i = r.begin; i < r.end; ++i) used |= h[i] != 0;
      if (used) out += ".header " + std::to_string(r.begin) + hexList(std::span(h + r.begin, r.end - r.begin)) + "\n";
    }
    for (const HeaderWord& word : kHeaderWords) {
      const uint32_t stored = readU32(h + word.field);
      // If the header promises 5 strings and 3 were read, the 5 is written out; a count that
      // matches is left for the listing to imply.
      if (word.isCount && stored != sectionCount(word.field))
        out += "." + std::string(word.name) + " " + std::to_string(stored) + "\n";
    }
    printCode(out);
    printStrings(out);
    printGroups(out);
    printLibraries(out);
    printResources(out);
    if (!rawAfter_[5].empty()) {
      out += "\n.section trailer\n";
      appendHexLines(out, ".bytes", rawAfter_[5]);
    }
    return out;
  }

 private:
  // What the sections read hold, for a count word of the header.
  size_t sectionCount(HeaderField field) const {
    // The code size is compared with codeBytes_, which is clipped to the file, so a stored size
    // that runs past the end shows up as a difference.
    switch (field) {
      case hfInstructionCount: return instrs_.size();
      case hfCodeSize: return codeBytes_;
      case hfStringCount: return strings_.size();
      case hfGlobalGroupCount: return groups_.size();
      case hfLibraryCount: return libraries_.size();
      case hfResourceCount: return resources_.size();
      default: return 0;
    }
  }

  // Once an item runs past the end of the file, the rest of the file is raw bytes
  // of that section and later sections are empty.
  void cutAt(int section, size_t itemStart) {
    // Go back to the first byte of the failed item, since some of its fields may already be
    // consumed. Items read before it stay as structure.
    in_.seek(itemStart);
    rawAfter_[section] = {in_.rest().begin(), in_.rest().end()};
    in_.seek(file_.size());
    cut_ = true;
  }

  // Decodes until the count is reached, the code area is used up, an opcode is unknown or an
  // operand does not fit. What remains of the area goes to rawCode_: with count 2 and size 7, a
  // 5-byte and a 1-byte instruction leave one raw byte. The next section starts after the whole
  // area, however much of it was decoded.
  void readCode(uint32_t count, uint32_t size) {
    const size_t start = in_.pos();
    codeBytes_ = std::min<size_t>(size, in_.left());
    std::span<const uint8_t> code = file_.subspan(start, codeBytes_);
    size_t cursor = 0;
    while (instrs_.size() < count && cursor < code.size()) {
      uint8_t op = code[cursor];
      if (op >= vm::kOpcodeCount) break;
      unsigned n = vm::operandSize(op);
      // The loop condition keeps cursor below the size, so the subtraction cannot wrap. With 5
      // bytes left and an 8-byte operand, 4 < 8 stops here, and the opcode byte goes to the raw
      // bytes too because cursor has not moved.
      if (code.size() - cursor - 1 < n) break;
      uint64_t operand = n == 4 ? readU32(&code[cursor + 1]) : n == 8 ? readU64(&code[cursor + 1]) : 0;
      instrs_.push_back({op, operand});
      cursor += 1 + n;
    }
    rawCode_.assign(code.begin() + cursor, code.end());
    in_.seek(start + codeBytes_);
    if (codeBytes_ < size) cut_ = true;  // nothing follows the code
  }

  void readStrings(uint32_t count) {
    for (uint32_t i = 0; i < count && !cut_; ++i) {
      size_t start = in_.pos();
      std::u16string s;
      if (!in_.text(s)) return cutAt(1, start);
      strings_.push_back(std::move(s));
    }
  }

  // A group is stored as field count, element count, one type byte per field, initialiser count
  // and then the initialisers.
  void readGroups(uint32_t count) {
    for (uint32_t g = 0; g < count && !cut_; ++g) {
      size_t start = in_.pos();
      Group group;
      uint32_t fields;
      if (!in_.u32(fields) || !in_.u32(group.elements) || !in_.bytes(fields, group.types) ||
          !in_.u32(group.initCount))
        return cutAt(2, start);
      // The product is taken in 64 bits because fields times elements can pass 32. At most one
      // initialiser per cell is read: 2 fields, 3 elements and a stored count of 10 read 6. Each
      // one takes at least its code byte, so a huge count stops at the end of the file.
      uint64_t present = std::min<uint64_t>(group.initCount, uint64_t(fields) * group.elements);
      for (uint64_t s = 0; s < present; ++s) {
        Init init;
        // An unknown code passes with just this byte consumed, and the next byte is taken as the
        // next initialiser's code.
        bool ok = in_.u8(init.code);
        if (ok && init.code == tcInt) {
          uint32_t v = 0;
          ok = in_.u32(v);
          init.value = v;
        } else if (ok && init.code == tcChar) {
          uint8_t lo = 0, hi = 0;
          ok = in_.u8(lo) && in_.u8(hi);
          init.value = lo | hi << 8;
        } else if (ok && init.code == tcFloat) {
          ok = in_.u64(init.value);
        } else if (ok && init.code == tcString) {
          ok = in_.text(init.text);
        }
        // One bad initialiser drops the whole group: the raw bytes begin at the group's field
        // count, not at the initialiser.
        if (!ok) return cutAt(2, start);
        group.inits.push_back(std::move(init));
      }
      groups_.push_back(std::move(group));
    }
  }

  void readLibraries(uint32_t count) {
    for (uint32_t i = 0; i < count && !cut_; ++i) {
      size_t start = in_.pos();
      std::u16string s;
      if (!in_.text(s)) return cutAt(3, start);
      libraries_.push_back(std::move(s));
    }
  }

  void readResources(uint32_t count) {
    for (uint32_t i = 0; i < count && !cut_; ++i) {
      size_t start = in_.pos();
      Resource r;
      uint32_t size;
      // The size is checked against the bytes left before anything is copied, and a resource that
      // does not fit is not stored.
      if (!in_.u32(r.id) || !in_.u32(size) || !in_.bytes(size, r.data)) return cutAt(4, start);
      resources_.push_back(std::move(r));
    }
  }

  // Functions, as the listing delimits them: a function starts at each Link and
  // ends after the last Ret before the next Link. Jumps inside it are relative to
  // its Link, others to 0, exactly as the assembler computes them.
  void findFunctions() {
    const uint32_t n = uint32_t(instrs_.size());
    funcEnd_.assign(n + 1, -1);
    owner_.assign(n, -1);
    for (uint32_t i = 0; i < n; ++i) {
      if (instrs_[i].op != uint8_t(vm::Op::Link)) continue;
      uint32_t next = i + 1;
      while (next < n && instrs_[next].op != uint8_t(vm::Op::Link)) ++next;
      // With a Link at 2, Rets at 5 and 7 and the next Link at 10, the function ends at 8, and
      // instructions 8 and 9 have no owner. Without a Ret it reaches up to the next Link or the
      // end of the code.
      uint32_t end = next;
      for (uint32_t k = next; k > i + 1; --k)
        if (instrs_[k - 1].op == uint8_t(vm::Op::Ret)) {
          end = k;
          break;
        }
      funcEnd_[i] = int64_t(end);
      for (uint32_t k = i; k < end; ++k) owner_[k] = i;
    }
  }

  // Must agree with the names that printCode defines; both go by funcEnd_, so findFunctions has to
  // run first. An index one past the last instruction gets an L name.
  std::string labelName(uint32_t index) const {
    return (index < instrs_.size() && funcEnd_[index] >= 0 ? "f" : "L") + std::to_string(index);
  }

  // Jump or call target of instruction i, when it lands inside the listing.
  std::optional<uint32_t> target(uint32_t i) const {
    const Instr& ins = instrs_[i];
    uint32_t t;
    switch (vm::Op(ins.op)) {
      case vm::Op::Jmp:
      case vm::Op::JmpZ:
      case vm::Op::JmpNZ:
        // The 32-bit addition wraps on purpose for backward jumps: operand 0xFFFFFFFD (-3) in a
        // function whose Link is at 10 gives 7.
        t = uint32_t(ins.operand) + (owner_[i] >= 0 ? uint32_t(owner_[i]) : 0);
        break;
      case vm::Op::DirectCall:
        t = uint32_t(ins.operand);
        break;
      default:
        return std::nullopt;
    }
    // A target equal to the instruction count is allowed, since printCode can put a label after
    // the last instruction.
    if (t > instrs_.size()) return std::nullopt;
    return t;
  }

  std::string operandText(uint32_t i) const {
    const Instr& ins = instrs_[i];
    const uint32_t w = uint32_t(ins.operand);
    // Tried first, so the cases below see a jump or call only when its target lies outside the
    // listing; it is then printed as a number.
    if (auto t = target(i)) return labelName(*t);
    switch (vm::Op(ins.op)) {
      case vm::Op::CFloat:
        return formatFloat(ins.operand);
      case vm::Op::CString:
        if (w < strings_.size()) {
          bool first = true;
          // A literal is used only for the first string with this text. With "a", "b", "a" in the
          // table, index 0 prints as "a" but index 2 as the number 2, because a literal could not
          // tell the two apart.
          for (uint32_t k = 0; k < w && first; ++k) first = strings_[k] != strings_[w];
          if (first) return quote(strings_[w]);
        }
        return std::to_string(w);
      case vm::Op::CChar:
      case vm::Op::DirectCall:
        return std::to_string(w);
      case vm::Op::LibraryCall: {
        // The low 16 bits are the function, the next 8 the argument count and the top 8 the
        // library: 0x02030005 prints as "2:5 3". Library 0 is looked up by slot name and falls
        // back to the number form when the slot has no name.
        const unsigned fn = w & 0xFFFF, count = w >> 16 & 0xFF, lib = w >> 24;
        std::string name(lib == 0 ? slotName(fn) : "");
        if (name.empty()) name = std::to_string(lib) + ":" + std::to_string(fn);
        return name + " " + std::to_string(count);
      }
      default:
        return std::to_string(int32_t(w));
    }
  }

  void printCode(std::string& out) {
    findFunctions();
    const uint32_t n = uint32_t(instrs_.size());
    std::set<uint32_t> targets;
    // Collected before printing, because a backward jump comes after the place where its label
    // must stand.
    for (uint32_t i = 0; i < n; ++i)
      if (auto t = target(i)) targets.insert(*t);
    out += "\n.section code\n";
    int64_t openEnd = -1;
    // Runs one step past the last instruction so that a function ending there gets its .end and a
    // jump to the end of the code gets its label.
    for (uint32_t i = 0; i <= n; ++i) {
      // Closing comes before opening, as one function can end at the index where the next begins.
      if (openEnd == int64_t(i)) {
        out += ".end\n";
        openEnd = -1;
      }
      // A function start gets no extra L label, since jumps and calls to it use its f name.
      if (i < n && funcEnd_[i] >= 0) {
        out += "\n.func f" + std::to_string(i) + "\n";
        openEnd = funcEnd_[i];
      } else if (targets.count(i)) {
        out += "L" + std::to_string(i) + ":\n";
      }
      if (i == n) break;
      const Instr& ins = instrs_[i];
      out += "    ";
      out += vm::opcodeName(ins.op);
      if (vm::operandSize(ins.op) > 0) out += " " + operandText(i);
      out += '\n';
    }
    if (!rawCode_.empty()) {
      out += "; bytes the instructions do not use\n";
      appendHexLines(out, ".bytes", rawCode_);
    }
  }

  void printRaw(std::string& out, int section) {
    if (rawAfter_[section].empty()) return;
    out += "; cut off by the end of the file\n";
    appendHexLines(out, ".bytes", rawAfter_[section]);
  }

  void printStrings(std::string& out) {
    // The heading is also needed when no string was read but cut-off bytes remain, so that they
    // are listed under the right section.
    if (strings_.empty() && rawAfter_[1].empty()) return;
    out += "\n.section strings\n";
    for (const auto& s : strings_) out += ".string " + quote(s) + "\n";
    printRaw(out, 1);
  }

  void printGroups(std::string& out) {
    if (groups_.empty() && rawAfter_[2].empty()) return;
    out += "\n.section globals\n";
    for (const Group& g : groups_) {
      out += ".group fields=";
      for (size_t f = 0; f < g.types.size(); ++f) out += (f ? "," : "") + typeName(g.types[f]);
      // An element count of 1 is left out, so a plain group shows just its fields.
      if (g.elements != 1) out += " elements=" + std::to_string(g.elements);
      if (g.initCount != g.inits.size()) out += " initcount=" + std::to_string(g.initCount);
      out += '\n';
      for (const Init& init : g.inits) {
        out += "    .init " + typeName(init.code);
        // An unknown code matches no case and leaves the line with its number alone, just as
        // readGroups read no payload for it.
        switch (init.code) {
          case tcInt: out += " " + std::to_string(int32_t(init.value)); break;
          case tcChar: out += " " + std::to_string(init.value); break;
          case tcFloat: out += " " + formatFloat(init.value); break;
          case tcString: out += " " + quote(init.text); break;
        }
        out += '\n';
      }
    }
    printRaw(out, 2);
  }

  void printLibraries(std::string& out) {
    if (libraries_.empty() && rawAfter_[3].empty()) return;
    out += "\n.section libraries\n";
    for (const auto& s : libraries_) out += ".library " + quote(s) + "\n";
    printRaw(out, 3);
  }

  void printResources(std::string& out) {
    if (resources_.empty() && rawAfter_[4].empty()) return;
    out += "\n.section resources\n";
    for (const Resource& r : resources_) {
      // A resource without data is this line alone.
      out += ".resource " + std::to_string(r.id) + "\n";
      appendHexLines(out, "    .data", r.data);
    }
    printRaw(out, 4);
  }

  std::span<const uint8_t> file_;
  Reader in_;
  // Set by cutAt, or by a code size that passes the end of the file; the later readers then do
  // nothing.
  bool cut_ = false;
  // Bytes the code section takes in the file, including those that were not decoded.
  size_t codeBytes_ = 0;
  std::vector<Instr> instrs_;
  std::vector<uint8_t> rawCode_;
  std::vector<std::u16string> strings_;
  std::vector<Group> groups_;
  std::vector<std::u16string> libraries_;
  std::vector<Resource> resources_;
  std::vector<uint8_t> rawAfter_[6];  // per section: strings 1 .. trailer 5
  std::vector<int64_t> funcEnd_;      // per instruction: end of the function it starts, or -1
  std::vector<int64_t> owner_;        // per instruction: Link index of its function, or -1
};

}  // namespace

std::string disassemble(std::span<const uint8_t> file) {
  // The format is tested first because the class below it would read the header with the wrong
  // layout.
  return isV2File(file) ? disassembleV2(file) : Disassembler(file).run();
}

}  // namespace tools
