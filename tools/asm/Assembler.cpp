/*
 * Translates assembly text into the bytes of an applet file in one pass over the lines, followed
 * by a patching step. Each line is split into tokens and appends bytes to one of the section
 * buffers, while counts, symbols and open items are kept in the assembler object. Values that may
 * depend on later lines are written as zero and recorded as fixups, which are filled in once the
 * whole source is read. The header and sections are joined only when no error was recorded, so a
 * caller gets either messages or a file. Version 2 sources go to a separate assembler.
 */
#include "tools/asm/Assembler.h"

#include <strings.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "platform/text/Utf8.h"
#include "applet/FileLayout.h"
#include "tools/asm/Names.h"
#include "tools/asm/TextCodec.h"
#include "tools/asm/V2Assembler.h"
#include "vm/Opcodes.h"

namespace tools {
namespace {

using namespace applet;  // the file layout

// Sections in file order.
enum Section { secCode, secStrings, secGlobals, secLibraries, secResources, secTrailer, kSectionCount };
// Indexed by Section, so the two lists must keep the same order; .section looks its argument up
// here.
constexpr const char* kSectionNames[kSectionCount] = {"code",      "strings",   "globals",
                                                      "libraries", "resources", "trailer"};

// Every header word may be set by a directive of its name (".codeSize 12"); the
// counts otherwise come from what the source holds.
constexpr size_t kHeaderWordCount = std::size(applet::kHeaderWords);

// One piece of a source line. For a quoted token, text keeps the quotes and escapes for use in
// messages, while units holds the decoded contents that are written to the file.
struct Token {
  bool quoted = false;
  std::string text;     // the word, or the literal's source form
  std::u16string units; // the literal's code units
};

// A word operand whose value is known only at the end: a symbol, a jump target
// relative to its function, or a string literal to find or add in the table.
struct Fixup {
  // Word stores the symbol's value plus addend, Jump also subtracts base, and Literal stores a
  // string table index and ignores symbol, addend and base.
  enum Kind { Word, Jump, Literal } kind;
  Section section;
  // An offset into the section's buffer and not a pointer, because the buffer may move as it
  // grows.
  size_t pos;
  int line;
  std::string symbol;
  int64_t addend = 0;
  uint32_t base = 0;
  std::u16string literal;
};

// Labels, functions and named groups share one set of names. The value is an instruction index for
// the first two and a cell address for a group; line is kept for the duplicate name message.
struct Symbol {
  int64_t value;
  int line;
};

// The sizes are compared first because a string_view has no terminator for strncasecmp to stop at.
bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Accepts an optional sign, then decimal or 0x digits, and wants the whole word to match: "-0x10"
// gives -16, while "0x", "-" and "12k" fail. On failure out is left as it was. Callers check the
// range of their own field.
bool parseInteger(std::string_view s, int64_t& out) {
  if (s.empty()) return false;
  bool negative = false;
  size_t i = 0;
  if (s[0] == '-' || s[0] == '+') {
    negative = s[0] == '-';
    i = 1;
  }
  int radix = 10;
  if (s.size() > i + 1 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    radix = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  uint64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : 99;
    if (d >= radix) return false;
    // Tested before each multiplication, so v stays below about 2^45 and neither the unsigned
    // product nor the later negation can overflow.
    if (v > (uint64_t(1) << 40)) return false;  // far beyond any field
    v = v * radix + d;
  }
  out = negative ? -int64_t(v) : int64_t(v);
  return true;
}

bool isIdentifier(std::string_view s) {
  if (s.empty()) return false;
  // A dot may start a name, but a line's first word that starts with a dot and is no label is read
  // as a directive.
  auto first = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$'; };
  if (!first(s[0])) return false;
  for (char c : s)
    if (!first(c) && !std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Holds the state of one source and is used for a single run, as nothing is reset between runs.
// The source text is viewed, not copied, so it must outlive the object.
class Assembler {
 public:
  Assembler(std::string_view source, const std::string& fileName) : source_(source), file_(fileName) {}

  // The order at the end matters: closing items patches the last group or resource, resolving
  // fixups needs every symbol and sets the string total, and building the file needs both. Errors
  // do not stop the pass, so one run can report many.
  AssembleResult run() {
    size_t start = 0;
    line_ = 0;
    // The test is <= so that the text after the last newline is also handled; for a source that
    // ends in a newline this is one more empty line.
    while (start <= source_.size()) {
      size_t end = source_.find('\n', start);
      if (end == std::string_view::npos) end = source_.size();
      ++line_;
      std::string_view text = source_.substr(start, end - start);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      processLine(text);
      start = end + 1;
    }
    closeItems();
    if (func_) error(funcLine_, "missing .end for .func " + funcName_);
    resolveFixups();
    AssembleResult result;
    result.errors = std::move(errors_);
    if (result.errors.empty()) result.bytes = buildFile();
    return result;
  }

 private:
  // ---- messages ----
  // What is wrong may quote the source: its control characters are shown escaped.
  void error(int line, const std::string& what) {
    errors_.push_back(file_ + ":" + std::to_string(line) + ": " + escapeControls(what));
  }
  void error(const std::string& what) { error(line_, what); }

  // ---- lexing ----
  bool tokenize(std::string_view text, std::vector<Token>& out) {
    size_t i = 0;
    while (i < text.size()) {
      char c = text[i];
      if (c == ' ' || c == '\t') {
        ++i;
      } else if (c == ';') {
        break;
      } else if (c == '"') {
        // parseQuoted moves i past the closing quote, which lets the source form be cut out
        // between from and i.
        std::string why;
        size_t from = i;
        auto units = parseQuoted(text, i, why);
        if (!units) {
          error(why);
          return false;
        }
        Token t;
        t.quoted = true;
        t.text = std::string(text.substr(from, i - from));
        t.units = std::move(*units);
        out.push_back(std::move(t));
      } else {
        size_t from = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != ';' && text[i] != '"') ++i;
        Token t;
        t.text = std::string(text.substr(from, i - from));
        out.push_back(std::move(t));
      }
    }
    return true;
  }

  // ---- values ----
  // A 32-bit field: any number from -2^31 to 2^32 - 1.
  bool wordValue(const Token& t, uint32_t& out, const char* what) {
    // Both signed and unsigned spellings fit: -1 and 4294967295 are stored as the same word
    // 0xFFFFFFFF.
    int64_t v;
    if (t.quoted || !parseInteger(t.text, v)) {
      error(std::string(what) + " must be a number, not " + t.text);
      return false;
    }
    if (v < INT32_MIN || v > int64_t(UINT32_MAX)) {
      error(std::string(what) + " out of range: " + t.text);
      return false;
    }
    out = uint32_t(v);
    return true;
  }

  // Both bounds are inclusive. out may hold the rejected number after a range error, so use it
  // only when the result is true or an error already rules out a file.
  bool rangedValue(const Token& t, int64_t lo, int64_t hi, int64_t& out, const char* what) {
    if (t.quoted || !parseInteger(t.text, out)) {
      error(std::string(what) + " must be a number, not " + t.text);
      return false;
    }
    if (out < lo || out > hi) {
      error(std::string(what) + " out of range: " + t.text);
      return false;
    }
    return true;
  }

  // A float written in decimal, or in hex as its raw 64 bits.
  bool floatBits(const Token& t, uint64_t& out) {
    std::string_view s = t.text;
    if (!t.quoted && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
      if (s.size() > 18) {
        error("raw float bits need at most 16 hex digits: " + t.text);
        return false;
      }
      int64_t v;
      uint64_t bits = 0;
      // Digits are read one at a time because parseInteger refuses numbers far shorter than 64
      // bits. For "0x3FF0000000000000" the sixteen digits shift in from the right and give the
      // bits of 1.0.
      for (char c : s.substr(2)) {
        if (!parseInteger(std::string("0x") + c, v)) {
          error("bad raw float bits: " + t.text);
          return false;
        }
        bits = bits << 4 | uint64_t(v);
      }
      out = bits;
      return true;
    }
    char* end = nullptr;
    std::string copy(s);
    double d = t.quoted || copy.empty() ? 0 : std::strtod(copy.c_str(), &end);
    // strtod also reads hexadecimal floats such as "-0x1p3"; the search for x keeps them out, so a
    // hex spelling can mean raw bits and nothing else. The end pointer check refuses trailing
    // characters.
    if (t.quoted || copy.empty() || end != copy.c_str() + copy.size() || copy.find('x') != std::string::npos ||
        copy.find('X') != std::string::npos) {
      error("bad float: " + t.text);
      return false;
    }
    std::memcpy(&out, &d, 8);
    return true;
  }

  // A number, or a symbol with an optional +N / -N. Numbers are written at once;
  // symbols become fixups resolved at the end.
  bool wordOperand(const Token& t, Fixup::Kind kind, uint32_t base) {
    int64_t v;
    // A plain number is stored as written even for a jump: inside a function it must already be
    // relative to the function's start, as base is not subtracted.
    if (!t.quoted && parseInteger(t.text, v)) {
      if (v < INT32_MIN || v > int64_t(UINT32_MAX)) {
        error("operand out of range: " + t.text);
        return false;
      }
      putU32(uint32_t(v));
      return true;
    }
    std::string_view s = t.text;
    int64_t addend = 0;
    // The search starts at the second character, so a leading sign is not taken for the operator.
    // "table-0x10" splits into the name table and an addend of -16.
    size_t op = s.find_first_of("+-", 1);
    if (op != std::string_view::npos) {
      if (!parseInteger(s.substr(op + 1), addend)) {
        error("bad operand: " + t.text);
        return false;
      }
      if (s[op] == '-') addend = -addend;
      s = s.substr(0, op);
    }
    if (t.quoted || !isIdentifier(s)) {
      error("bad operand: " + t.text);
      return false;
    }
    // The position is taken before the four zero bytes are appended, so it points at the field
    // that resolveFixups will overwrite. The line is saved too, since an undefined name is found
    // after the pass.
    Fixup f{kind, current_, section().size(), line_, std::string(s), addend, base, {}};
    fixups_.push_back(std::move(f));
    putU32(0);
    return true;
  }

  // ---- emitting ----
  std::vector<uint8_t>& section() { return sections_[current_]; }
  void putU8(uint8_t v) { section().push_back(v); }
  // Low byte first, whatever the host's order: 0x11223344 becomes 44 33 22 11.
  void putU32(uint32_t v) {
    for (int i = 0; i < 4; ++i) section().push_back(uint8_t(v >> (8 * i)));
  }
  void putU64(uint64_t v) {
    putU32(uint32_t(v));
    putU32(uint32_t(v >> 32));
  }
  // The length counts UTF-16 code units, not bytes or characters, so a character outside the basic
  // plane adds two. Each unit follows low byte first, with no terminator.
  void putText(std::u16string_view units) {
    putU32(uint32_t(units.size()));
    for (char16_t u : units) {
      putU8(uint8_t(u));
      putU8(uint8_t(u >> 8));
    }
  }
  // Hex byte tokens: each an even number of hex digits, e.g. "00 ff" or "00ff".
  bool hexBytes(const std::vector<Token>& toks, size_t from, std::vector<uint8_t>& out) {
    // Bytes go to out and not straight to a section, so callers can drop the whole line when a
    // later token is bad. An odd digit count is refused because a digit pair may not span two
    // tokens.
    for (size_t i = from; i < toks.size(); ++i) {
      const std::string& s = toks[i].text;
      if (toks[i].quoted || s.size() % 2 != 0) {
        error("bad hex bytes: " + s);
        return false;
      }
      for (size_t k = 0; k < s.size(); k += 2) {
        int64_t v;
        if (!parseInteger("0x" + s.substr(k, 2), v)) {
          error("bad hex bytes: " + s);
          return false;
        }
        out.push_back(uint8_t(v));
      }
    }
    return true;
  }

  // ---- lines ----
  void processLine(std::string_view text) {
    std::vector<Token> toks;
    if (!tokenize(text, toks)) return;
    size_t i = 0;
    // Several labels may stand before one instruction, and a line may hold labels alone. A label's
    // value is the number of instructions so far, which is the index of the next one, not a byte
    // offset.
    while (i < toks.size() && !toks[i].quoted && toks[i].text.size() > 1 && toks[i].text.back() == ':') {
      defineSymbol(toks[i].text.substr(0, toks[i].text.size() - 1), instructions_);
      ++i;
    }
    if (i == toks.size()) return;
    toks.erase(toks.begin(), toks.begin() + i);
    const std::string& head = toks[0].text;
    if (toks[0].quoted) {
      error("expected an instruction or directive, not " + head);
    } else if (head[0] == '.') {
      directive(toks);
    } else {
      // An instruction ends an open group or resource, whose count or size must be patched before
      // other output begins.
      closeItems();
      instruction(toks);
    }
  }

  void defineSymbol(const std::string& name, int64_t value) {
    if (!isIdentifier(name)) {
      error("bad name: " + name);
      return;
    }
    // emplace keeps the first definition, so later uses still resolve to it and the message can
    // name its line.
    auto [it, fresh] = symbols_.emplace(name, Symbol{value, line_});
    if (!fresh) error("duplicate name " + name + " (first defined on line " + std::to_string(it->second.line) + ")");
  }

  void instruction(const std::vector<Token>& toks) {
    auto code = opcodeByName(toks[0].text);
    if (!code) {
      error("unknown opcode " + toks[0].text);
      return;
    }
    // Instructions go to the code section even after a .section directive that chose another.
    current_ = secCode;
    const size_t operands = toks.size() - 1;
    const vm::Op op = vm::Op(*code);
    // LibraryCall is tested first because its argument count may be left out, while other opcodes
    // take exactly none or one operand.
    if (op == vm::Op::LibraryCall) {
      if (operands < 1 || operands > 2) {
        error("LibraryCall takes a function and an optional argument count");
        return;
      }
    } else if (vm::operandOf(*code) == vm::Operand::None) {
      if (operands != 0) {
        error(toks[0].text + " takes no operand");
        return;
      }
    } else if (operands != 1) {
      error(toks[0].text + " takes one operand");
      return;
    }
    // Counted after the operand check, so a line with the wrong number of operands adds neither
    // bytes nor an index. A bad operand found later still counts, and its field is filled with
    // zero to keep the instruction's length.
    ++instructions_;
    putU8(uint8_t(*code));
    if (vm::operandOf(*code) == vm::Operand::None) return;
    const Token& t = toks[1];
    switch (op) {
      case vm::Op::CFloat: {
        // This operand has eight bytes, where the other operands have four. A failed parse leaves
        // the zero in place and has already recorded its error.
        uint64_t bits = 0;
        floatBits(t, bits);
        putU64(bits);
        return;
      }
      case vm::Op::CString:
        if (t.quoted) {
          // The index is not known yet, because .string entries further down come before added
          // literals in the table.
          fixups_.push_back(Fixup{Fixup::Literal, current_, section().size(), line_, {}, 0, 0, t.units});
          putU32(0);
        } else {
          if (!wordOperand(t, Fixup::Word, 0)) putU32(0);
        }
        return;
      case vm::Op::CChar:
        if (t.quoted) {
          if (t.units.size() != 1) error("a character literal holds one code unit: " + t.text);
          putU32(t.units.empty() ? 0 : t.units[0]);
        } else if (!wordOperand(t, Fixup::Word, 0)) {
          putU32(0);
        }
        return;
      case vm::Op::Jmp:
      case vm::Op::JmpZ:
      case vm::Op::JmpNZ:
        // With a function starting at instruction 10, a label at 12 is stored as 2. Outside a
        // function the base is 0, so the target is the absolute index.
        if (!wordOperand(t, Fixup::Jump, func_ ? funcBase_ : 0)) putU32(0);
        return;
      case vm::Op::LibraryCall:
        putU32(libraryCallOperand(toks));
        return;
      default:
        if (!wordOperand(t, Fixup::Word, 0)) putU32(0);
        return;
    }
  }

  // LibraryCall NAME [COUNT] | SLOT [COUNT] | LIB:FN COUNT
  uint32_t libraryCallOperand(const std::vector<Token>& toks) {
    const Token& t = toks[1];
    int64_t lib = 0, fn = 0;
    size_t colon = t.text.find(':');
    if (t.quoted) {
      error("bad LibraryCall function: " + t.text);
      return 0;
    }
    if (colon != std::string::npos) {
      Token l{false, t.text.substr(0, colon), {}}, f{false, t.text.substr(colon + 1), {}};
      if (!rangedValue(l, 0, 255, lib, "library number") || !rangedValue(f, 0, 65535, fn, "function number"))
        return 0;
    } else if (parseInteger(t.text, fn)) {
      if (!rangedValue(t, 0, 65535, fn, "function number")) return 0;
    } else if (auto slot = slotByName(t.text)) {
      fn = *slot;
    } else {
      error("unknown builtin " + t.text);
      return 0;
    }
    int64_t count = 0;
    if (toks.size() > 2) {
      // A missing count is looked up for library 0 alone; for another library it must be written,
      // as slotArgCount takes only a slot number.
      if (!rangedValue(toks[2], 0, 255, count, "argument count")) return 0;
    } else if (auto known = lib == 0 ? slotArgCount(unsigned(fn)) : std::nullopt) {
      count = *known;
    } else {
      error("LibraryCall " + t.text + " needs an argument count");
      return 0;
    }
    return uint32_t(fn) | uint32_t(count) << 16 | uint32_t(lib) << 24;
  }

  void directive(const std::vector<Token>& toks) {
    const std::string& d = toks[0].text;
    const size_t args = toks.size() - 1;
    auto need = [&](size_t lo, size_t hi) {
      if (args < lo || args > hi) {
        error(d + (lo == hi && lo == 0 ? " takes no arguments" : ": wrong number of arguments"));
        return false;
      }
      return true;
    };
    // .init and .data add to the open group or resource, so they are handled before closeItems;
    // each directive below ends that item first.
    if (equalsNoCase(d, ".init")) {
      init(toks);
      return;
    }
    if (equalsNoCase(d, ".data")) {
      if (!resourceOpen_) {
        error(".data outside a .resource");
        return;
      }
      std::vector<uint8_t> bytes;
      if (hexBytes(toks, 1, bytes)) {
        section().insert(section().end(), bytes.begin(), bytes.end());
        resourceSize_ += uint32_t(bytes.size());
      }
      return;
    }
    closeItems();
    // Header words are matched before the other directives, so a header word's name takes
    // precedence. A repeated directive replaces the earlier value.
    for (size_t w = 0; w < kHeaderWordCount; ++w) {
      const applet::HeaderWord& word = applet::kHeaderWords[w];
      if (d.size() > 1 && d[0] == '.' && equalsNoCase(d.substr(1), word.name)) {
        uint32_t v;
        if (need(1, 1) && wordValue(toks[1], v, word.name)) headerWords_[w] = v;
        return;
      }
    }
    if (equalsNoCase(d, ".header")) {
      int64_t offset;
      std::vector<uint8_t> bytes;
      if (need(2, SIZE_MAX) && rangedValue(toks[1], 0, kHeaderSize - 1, offset, "header offset") &&
          hexBytes(toks, 2, bytes)) {
        // The end may touch the header's size but not pass it: offset 92 with four bytes fits in
        // 96, with five it does not. The later memcpy relies on this check.
        if (offset + bytes.size() > kHeaderSize)
          error(".header bytes run past the 96-byte header");
        else
          headerPokes_.push_back({uint32_t(offset), std::move(bytes)});
      }
    } else if (equalsNoCase(d, ".noheader")) {
      if (need(0, 0)) noHeader_ = true;
    } else if (equalsNoCase(d, ".section")) {
      if (!need(1, 1)) return;
      for (int s = 0; s < kSectionCount; ++s)
        if (equalsNoCase(toks[1].text, kSectionNames[s])) {
          current_ = Section(s);
          return;
        }
      error("unknown section " + toks[1].text);
    } else if (equalsNoCase(d, ".bytes")) {
      std::vector<uint8_t> bytes;
      // Raw bytes go to the current section and leave the instruction, string, group and other
      // counts as they are, as well as the next global address.
      if (hexBytes(toks, 1, bytes)) section().insert(section().end(), bytes.begin(), bytes.end());
    } else if (equalsNoCase(d, ".func")) {
      if (!need(1, 1)) return;
      if (func_) {
        error(".func inside .func " + funcName_ + " (missing .end?)");
        return;
      }
      current_ = secCode;
      defineSymbol(toks[1].text, instructions_);
      func_ = true;
      funcName_ = toks[1].text;
      funcLine_ = line_;
      // Jumps up to .end are measured from here, and this is the same index the function's name
      // receives.
      funcBase_ = instructions_;
    } else if (equalsNoCase(d, ".end")) {
      if (!need(0, 0)) return;
      if (!func_) error(".end without .func");
      func_ = false;
    } else if (equalsNoCase(d, ".string")) {
      if (!need(1, 1)) return;
      if (!toks[1].quoted) {
        error(".string needs a quoted string");
        return;
      }
      current_ = secStrings;
      // Written at once and also remembered, so that literals can share the entry. Equal .string
      // lines each keep their own entry and index.
      putText(toks[1].units);
      strings_.push_back(toks[1].units);
    } else if (equalsNoCase(d, ".group")) {
      group(toks);
    } else if (equalsNoCase(d, ".library")) {
      if (!need(1, 1)) return;
      if (!toks[1].quoted) {
        error(".library needs a quoted name");
        return;
      }
      current_ = secLibraries;
      putText(toks[1].units);
      ++libraries_;
    } else if (equalsNoCase(d, ".resource")) {
      resource(toks);
    } else {
      error("unknown directive " + d);
    }
  }

  // .group [NAME] [fields=T,T,...] [elements=N] [initcount=K]
  void group(const std::vector<Token>& toks) {
    current_ = secGlobals;
    std::vector<uint8_t> types;
    uint32_t elements = 1;
    std::optional<uint32_t> initCount;
    std::string name;
    for (size_t i = 1; i < toks.size(); ++i) {
      const std::string& s = toks[i].text;
      size_t eq = s.find('=');
      // A name is allowed as the first argument only; the others need key=value.
      if (toks[i].quoted || (eq == std::string::npos && (i != 1 || !isIdentifier(s)))) {
        error("bad .group argument " + s);
        return;
      }
      if (eq == std::string::npos) {
        name = s;
        continue;
      }
      std::string key = s.substr(0, eq), value = s.substr(eq + 1);
      if (key == "fields") {
        types.clear();
        size_t from = 0;
        // A trailing comma is accepted because the loop ends at the string's end, but an empty
        // item between two commas reaches typeCode and is an error.
        while (from < value.size()) {
          size_t comma = value.find(',', from);
          if (comma == std::string::npos) comma = value.size();
          auto code = typeCode(value.substr(from, comma - from));
          if (!code) return;
          types.push_back(*code);
          from = comma + 1;
        }
      } else if (key == "elements" || key == "initcount") {
        uint32_t v;
        if (!wordValue(Token{false, value, {}}, v, key.c_str())) return;
        if (key == "elements")
          elements = v;
        else
          initCount = v;
      } else {
        error("unknown .group key " + key);
        return;
      }
    }
    // The name gets the address of the first cell, so this must come before nextAddress_ moves on.
    // All arguments are parsed by now, so a bad one leaves no half-written group.
    if (!name.empty()) defineSymbol(name, int64_t(nextAddress_));
    putU32(uint32_t(types.size()));
    putU32(elements);
    section().insert(section().end(), types.begin(), types.end());
    groupOpen_ = true;
    // Widened to 64 bits before multiplying, since the element count alone can fill 32 bits.
    groupCells_ = uint64_t(types.size()) * elements;
    groupInits_ = 0;
    groupInitCount_ = initCount;
    groupKPos_ = section().size();
    groupLine_ = line_;
    putU32(0);
    nextAddress_ += groupCells_;
    ++groups_;
  }

  std::optional<uint8_t> typeCode(const std::string& s) {
    static constexpr const char* names[] = {"int", "char", "float", "string"};
    // A known name becomes its position in the list; other codes are written as numbers up to 255,
    // including ones with no name.
    for (uint8_t c = 0; c < 4; ++c)
      if (equalsNoCase(s, names[c])) return c;
    int64_t v;
    if (rangedValue(Token{false, s, {}}, 0, 255, v, "type code")) return uint8_t(v);
    return std::nullopt;
  }

  // .init TYPE [VALUE]
  void init(const std::vector<Token>& toks) {
    if (!groupOpen_) {
      error(".init outside a .group");
      return;
    }
    if (toks.size() < 2) {
      error(".init needs a type");
      return;
    }
    auto code = typeCode(toks[1].text);
    if (!code) return;
    // The layout of a value is known for types up to tcString; above that the type byte stands
    // alone.
    const bool hasValue = *code <= tcString;
    if (toks.size() != (hasValue ? 3u : 2u)) {
      error(hasValue ? ".init needs one value" : ".init of an unknown type code takes no value");
      return;
    }
    putU8(*code);
    ++groupInits_;
    if (!hasValue) return;
    const Token& t = toks[2];
    switch (*code) {
      case tcInt:
        if (!wordOperand(t, Fixup::Word, 0)) putU32(0);
        break;
      case tcChar: {
        int64_t v = 0;
        if (t.quoted) {
          if (t.units.size() != 1) error("a character literal holds one code unit: " + t.text);
          v = t.units.empty() ? 0 : t.units[0];
        } else {
          rangedValue(t, 0, 65535, v, "character");
        }
        // A character initialiser takes two bytes, unlike the four-byte operand of CChar.
        section().push_back(uint8_t(v));
        section().push_back(uint8_t(v >> 8));
        break;
      }
      case tcFloat: {
        uint64_t bits = 0;
        floatBits(t, bits);
        putU64(bits);
        break;
      }
      case tcString:
        if (!t.quoted) error("a string initialiser needs a quoted string");
        putText(t.units);
        break;
    }
  }

  // .resource ID [file "PATH"]
  void resource(const std::vector<Token>& toks) {
    uint32_t id;
    if (toks.size() != 2 && !(toks.size() == 4 && toks[2].text == "file" && toks[3].quoted)) {
      error(".resource takes an identifier and optionally file \"PATH\"");
      return;
    }
    if (!wordValue(toks[1], id, "resource identifier")) return;
    current_ = secResources;
    putU32(id);
    resourceOpen_ = true;
    resourceSizePos_ = section().size();
    resourceSize_ = 0;
    putU32(0);
    ++resources_;
    if (toks.size() == 4) {
      std::filesystem::path path(platform::text::utf16ToUtf8(toks[3].units));
      // A relative path starts from the source file's directory, not from the process's working
      // directory.
      if (path.is_relative()) path = std::filesystem::path(file_).parent_path() / path;
      std::ifstream in(path, std::ios::binary);
      if (!in) {
        error("cannot read resource file " + path.string());
        return;
      }
      std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      section().insert(section().end(), data.begin(), data.end());
      resourceSize_ = uint32_t(data.size());
      // Closing here writes the size and means that a .data line after a file resource is refused.
      closeItems();
    }
  }

  // Ends an open group or resource: patches its initialiser count or size.
  void closeItems() {
    if (groupOpen_) {
      auto& g = sections_[secGlobals];
      // Fewer initialisers than cells are accepted. An explicit initcount skips this check and is
      // written even when it differs from the number of .init lines.
      if (!groupInitCount_ && groupInits_ > groupCells_)
        error(groupLine_, std::to_string(groupInits_) + " initialisers for " + std::to_string(groupCells_) +
                              " cells (write initcount= to force it)");
      writeU32(&g[groupKPos_], groupInitCount_.value_or(groupInits_));
      groupOpen_ = false;
    }
    if (resourceOpen_) {
      writeU32(&sections_[secResources][resourceSizePos_], resourceSize_);
      resourceOpen_ = false;
    }
  }

  // Literals share table entries. With two .string entries, the first new literal gets index 2,
  // and the same text used again finds it in added and gets 2 as well.
  void resolveFixups() {
    std::vector<std::u16string> added;  // literals appended to the table
    for (const Fixup& f : fixups_) {
      int64_t value = 0;
      if (f.kind == Fixup::Literal) {
        int64_t index = -1;
        for (size_t i = 0; i < strings_.size() && index < 0; ++i)
          if (strings_[i] == f.literal) index = int64_t(i);
        for (size_t i = 0; i < added.size() && index < 0; ++i)
          if (added[i] == f.literal) index = int64_t(strings_.size() + i);
        if (index < 0) {
          index = int64_t(strings_.size() + added.size());
          added.push_back(f.literal);
        }
        value = index;
      } else {
        auto it = symbols_.find(f.symbol);
        if (it == symbols_.end()) {
          error(f.line, "undefined name " + f.symbol);
          continue;
        }
        // A jump to a label before its function gives a negative result, stored in two's
        // complement. An addend can push the value past 32 bits, so the range is checked again
        // here.
        value = it->second.value + f.addend - (f.kind == Fixup::Jump ? int64_t(f.base) : 0);
        if (value < INT32_MIN || value > int64_t(UINT32_MAX)) {
          error(f.line, "value of " + f.symbol + " out of range");
          continue;
        }
      }
      writeU32(&sections_[f.section][f.pos], uint32_t(value));
    }
    Section saved = current_;
    current_ = secStrings;
    // Appended after the loop, in the order their indices were given, behind the .string entries.
    for (const auto& s : added) putText(s);
    current_ = saved;
    stringTotal_ = uint32_t(strings_.size() + added.size());
  }

  // A header word as the source gives it without a directive for it.
  uint32_t sourceWord(applet::HeaderField field) const {
    switch (field) {
      case applet::hfVersion: return applet::kVersion3;
      case applet::hfInstructionCount: return instructions_;
      case applet::hfCodeSize: return uint32_t(sections_[secCode].size());
      case applet::hfStringCount: return stringTotal_;
      case applet::hfLibraryCount: return libraries_;
      case applet::hfResourceCount: return resources_;
      case applet::hfGlobalGroupCount: return groups_;
      case applet::hfDisplayFlags: return 0;
    }
    return 0;
  }

  std::vector<uint8_t> buildFile() {
    std::vector<uint8_t> out;
    if (!noHeader_) {
      std::array<uint8_t, kHeaderSize> h{};
      for (size_t w = 0; w < kHeaderWordCount; ++w) {
        const applet::HeaderField field = applet::kHeaderWords[w].field;
        // Each field doubles as the byte offset of its word in the header. A directive's value
        // wins over the counted one, even when it contradicts the contents.
        applet::writeU32(&h[field], headerWords_[w].value_or(sourceWord(field)));
      }
      // Applied after the words, in source order, so raw bytes override both counts and
      // directives. They have no effect with .noheader.
      for (const auto& [offset, bytes] : headerPokes_) std::memcpy(&h[offset], bytes.data(), bytes.size());
      out.insert(out.end(), h.begin(), h.end());
    }
    // The array's order is the file's order, however the source mixed its sections.
    for (const auto& s : sections_) out.insert(out.end(), s.begin(), s.end());
    return out;
  }

  std::string_view source_;
  // Names the source in messages and gives the directory for relative resource paths.
  std::string file_;
  int line_ = 0;
  std::vector<std::string> errors_;

  std::array<std::vector<uint8_t>, kSectionCount> sections_;
  Section current_ = secCode;
  std::array<std::optional<uint32_t>, kHeaderWordCount> headerWords_;  // set by directives
  bool noHeader_ = false;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> headerPokes_;

  uint32_t instructions_ = 0;
  std::vector<std::u16string> strings_;  // explicit .string entries
  uint32_t stringTotal_ = 0;
  uint32_t libraries_ = 0, resources_ = 0, groups_ = 0;
  std::map<std::string, Symbol> symbols_;
  std::vector<Fixup> fixups_;

  bool func_ = false;
  std::string funcName_;
  int funcLine_ = 0;
  // Index of the first instruction in the current function; meaningful while func_ is set.
  uint32_t funcBase_ = 0;

  uint64_t nextAddress_ = 1;  // address 0 is the null cell
  bool groupOpen_ = false;
  uint64_t groupCells_ = 0;
  uint32_t groupInits_ = 0;
  std::optional<uint32_t> groupInitCount_;
  // Offset of the initialiser count in the globals buffer, reserved by group and written by
  // closeItems.
  size_t groupKPos_ = 0;
  int groupLine_ = 0;

  bool resourceOpen_ = false;
  size_t resourceSizePos_ = 0;
  uint32_t resourceSize_ = 0;
};

}  // namespace

AssembleResult assemble(std::string_view source, const std::string& fileName) {
  // The choice rests on the text alone, before a line is assembled.
  if (isV2Source(source)) return assembleV2(source, fileName);
  return Assembler(source, fileName).run();
}

}  // namespace tools
