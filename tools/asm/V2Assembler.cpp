/*
 * Assembles the older applet formats, line by line, into file bytes. Each statement is split into
 * tokens, its labels are recorded, and the rest goes to a directive or instruction handler that
 * appends to buffers for code, floats, strings, globals and resources. Label operands are filled
 * in after the last line, when every label is known. Errors are collected so that one run reports
 * many of them, and output is made only when there are none. The sections are then laid out for
 * the chosen version, unless the source gave the whole image as bytes.
 */
#include "tools/asm/V2Assembler.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "applet/FileLayout.h"
#include "tools/asm/Names.h"
#include "tools/asm/TextCodec.h"
#include "v2/Image.h"
#include "v2/Opcodes.h"

namespace tools {
namespace {

using namespace v2;
using applet::writeU32;

// For a quoted literal, text keeps the source spelling with its quotes and units holds the decoded
// content; for other tokens units stays empty.
struct Token {
  bool quoted = false;
  std::string text;
  std::u16string units;
};

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Takes decimal or 0x digits with an optional sign, so "-0x10" is -16. A lone sign or "0x" without
// digits is refused.
std::optional<int64_t> integer(std::string_view s) {
  if (s.empty()) return std::nullopt;
  bool negative = s[0] == '-';
  if (s[0] == '-' || s[0] == '+') s.remove_prefix(1);
  int radix = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    radix = 16;
    s.remove_prefix(2);
  }
  // Twelve digits, at most 48 bits in hex, cannot overflow the int64_t. Leading zeros count
  // towards the limit.
  if (s.empty() || s.size() > 12) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    // A letter in a decimal number gives 10 or more and fails the radix test below, and 99 fails
    // it in both radixes.
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10
                                                                 : 99;
    if (d >= radix) return std::nullopt;
    v = v * radix + d;
  }
  return negative ? -v : v;
}

// Statements of a line: comment cut, quoted literals kept whole.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ';') break;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    Token t;
    if (c == '"') {
      // parseQuoted moves i past the closing quote, so the start is kept to cut out the source
      // spelling. A semicolon inside the literal does not begin a comment.
      const size_t from = i;
      std::optional<std::u16string> units = parseQuoted(line, i, error);
      if (!units) return false;
      t.quoted = true;
      t.units = *units;
      t.text = std::string(line.substr(from, i - from));
    } else {
      // A quote in the middle of a bare word does not start a literal; the word runs on to a space
      // or semicolon.
      const size_t from = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != ';') ++i;
      t.text = std::string(line.substr(from, i - from));
    }
    out.push_back(std::move(t));
  }
  return true;
}

std::optional<unsigned> opcodeNamed(std::string_view name) {
  for (unsigned i = 0; i < kOpcodeCount; ++i)
    if (equalsNoCase(kOpcodes[i].name, name)) return i;
  return std::nullopt;
}

// Header words that directives may set, whatever the source holds.
struct HeaderDirective {
  const char* name;
  HeaderField field;
};
// A value set here replaces the one build would compute, which lets a source state sizes that do
// not match its contents.
constexpr HeaderDirective kHeaderDirectives[] = {
    {".codeSize", hfCodeSize},     {".floatTableSize", hfFloatTableSize}, {".globalTableSize", hfGlobalTableSize},
    {".poolLength", hfPoolLength}, {".cells", hfCellCount},
};

// The position in this list is the type code written to the file, so the order matters.
constexpr const char* kTypeNames[] = {"int", "char", "float", "string"};

// Good for one run: the handlers append to the members and run moves the errors out.
class Assembler {
 public:
  Assembler(std::string_view source, const std::string& fileName) : source_(source), file_(fileName) {}

  AssembleResult run() {
    size_t start = 0;
    while (start <= source_.size()) {
      size_t end = source_.find('\n', start);
      if (end == std::string_view::npos) end = source_.size();
      ++line_;
      std::string_view text = source_.substr(start, end - start);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      statement(text);
      start = end + 1;
    }
    // Done after the last line so that code can refer to labels defined further down. The offset
    // goes in high byte first: a label at 0x0123 writes 01 23.
    for (const Fixup& f : fixups_) {
      auto it = labels_.find(f.label);
      if (it == labels_.end()) {
        error(f.line, "unknown label " + f.label);
        continue;
      }
      code_[f.pos] = uint8_t(it->second >> 8);
      code_[f.pos + 1] = uint8_t(it->second);
    }
    AssembleResult r;
    r.errors = std::move(errors_);
    // An image given in the source wins over everything else collected, but errors in other lines
    // still prevent output.
    if (r.ok()) r.bytes = image_ ? *image_ : build();
    return r;
  }

 private:
  // pos is the offset in code_ of the first of the two operand bytes. The line is kept because an
  // unknown label is reported after reading has ended.
  struct Fixup {
    size_t pos;
    std::string label;
    int line;
  };
  struct Res {
    uint32_t id;
    std::u16string name;
    std::vector<uint8_t> data;
  };

  void error(int line, const std::string& what) { errors_.push_back(file_ + ":" + std::to_string(line) + ": " + what); }
  void error(const std::string& what) { error(line_, what); }

  // A token may hold several bytes, so "0aff" equals "0a ff", but its digit count must be even. On
  // failure out may already hold the bytes before the bad pair, so callers must drop it.
  bool hexBytes(const std::vector<Token>& t, size_t from, std::vector<uint8_t>& out) {
    for (size_t i = from; i < t.size(); ++i) {
      const std::string& s = t[i].text;
      if (t[i].quoted || s.size() % 2) return false;
      for (size_t k = 0; k < s.size(); k += 2) {
        char* end = nullptr;
        const std::string pair = s.substr(k, 2);
        const long v = std::strtol(pair.c_str(), &end, 16);
        // strtol also accepts a leading sign or space, as in "+5", so the first character is
        // checked separately; *end catches a bad second one.
        if (*end || !std::isxdigit(static_cast<unsigned char>(pair[0]))) return false;
        out.push_back(uint8_t(v));
      }
    }
    return true;
  }

  // Reports the error itself, so callers need only stop. A negative value within the range comes
  // back as its 32-bit two's complement: -1 becomes 0xFFFFFFFF.
  std::optional<uint32_t> number(const Token& t, int64_t low, int64_t high) {
    std::optional<int64_t> v = t.quoted ? std::nullopt : integer(t.text);
    if (!v || *v < low || *v > high) {
      error("expected a number from " + std::to_string(low) + " to " + std::to_string(high) + ", not " + t.text);
      return std::nullopt;
    }
    return uint32_t(*v);
  }

  // A float literal, or its binary32 bits as 0x........
  std::optional<uint32_t> floatBits(const Token& t) {
    // Must come before strtof, which would read the hex digits as a numeric value: 0x3F800000 here
    // means the bits of 1.0.
    if (!t.quoted && t.text.size() > 2 && t.text[0] == '0' && (t.text[1] == 'x' || t.text[1] == 'X'))
      return number(t, 0, 0xFFFFFFFF);
    char* end = nullptr;
    const float f = t.quoted ? 0 : std::strtof(t.text.c_str(), &end);
    // end stays null for a quoted token, so that test has to come before *end.
    if (t.quoted || t.text.empty() || *end) {
      error("expected a float, not " + t.text);
      return std::nullopt;
    }
    return std::bit_cast<uint32_t>(f);
  }

  uint32_t floatIndex(uint32_t bits) {
    // Bits are compared, not values, so 0.0 and -0.0 get separate entries and a NaN can find its
    // equal. Entries added by .float are reused as well.
    for (size_t i = 0; i < floats_.size(); ++i)
      if (floats_[i] == bits) return uint32_t(i);
    floats_.push_back(bits);
    return uint32_t(floats_.size() - 1);
  }

  // The start of the text in the pool: an earlier string with the same units,
  // or the text appended with its zero.
  uint32_t poolIndex(const std::u16string& text) {
    // Steps from zero to zero, comparing whole strings. With "ab" and "c" in the pool, "c" is
    // found at 3, while "b" is not found inside "ab" and is appended at 5. Indexes count UTF-16
    // units, not bytes. A text that itself contains a zero matches nothing and is appended anew.
    size_t at = 0;
    while (at <= pool_.size()) {
      size_t end = pool_.find(u'\0', at);
      if (end == std::u16string::npos) break;
      if (pool_.compare(at, end - at, text) == 0) return uint32_t(at);
      at = end + 1;
    }
    const uint32_t index = uint32_t(pool_.size());
    pool_ += text;
    pool_ += u'\0';
    return index;
  }

  // Code operands are stored high byte first, unlike the string units that build writes low byte
  // first.
  void put16(uint32_t v) {
    code_.push_back(uint8_t(v >> 8));
    code_.push_back(uint8_t(v));
  }

  void instruction(unsigned op, const std::vector<Token>& t) {
    const unsigned bytes = kOpcodes[op].operandBytes;
    // The count includes the instruction name itself.
    if (t.size() != (bytes ? 2u : 1u)) {
      error(std::string(kOpcodes[op].name) + (bytes ? " takes one operand" : " takes no operand"));
      return;
    }
    code_.push_back(uint8_t(op));
    if (!bytes) return;
    const Token& a = t[1];
    // A # picks a table entry by number, so code can name one of several equal entries or an entry
    // that does not exist.
    const bool index = !a.quoted && a.text.size() > 1 && a.text[0] == '#';
    std::optional<uint32_t> v;
    switch (Op(op)) {
      // The range spans signed and unsigned 32-bit values; -1 and 4294967295 give the same bytes.
      case Op::CInt: v = number(a, INT32_MIN, UINT32_MAX); break;
      case Op::CFloat:
        if (index) v = number(Token{false, a.text.substr(1), {}}, 0, 0xFFFF);
        else if (auto bits = floatBits(a)) v = floatIndex(*bits);
        break;
      case Op::CString:
        if (index) v = number(Token{false, a.text.substr(1), {}}, 0, 0xFFFF);
        else if (a.quoted) v = poolIndex(a.units);
        else error("CString takes a string literal or #index");
        break;
      case Op::Jmp: case Op::JmpZ: case Op::JmpNZ: case Op::DirectCall: case Op::CWord:
        // A leading letter or underscore means a label, anything else an absolute number. The
        // opcode is already in code_, so its size is the position of the operand's high byte, and
        // the 0 holds the place of the two bytes run fills in.
        if (!a.quoted && !a.text.empty() && (std::isalpha(static_cast<unsigned char>(a.text[0])) || a.text[0] == '_')) {
          fixups_.push_back({code_.size(), a.text, line_});
          v = 0;
        } else {
          v = number(a, 0, 0xFFFF);
        }
        break;
      case Op::BuiltinCall:
        if (auto slot = slotByName(a.text); slot && !a.quoted) v = *slot;
        else v = number(a, 0, 0xFF);
        // Only a name can get here with a larger value, as number has already limited a numeric
        // operand; the slot must fit in one byte.
        if (v && *v > 0xFF) {
          error("builtin " + a.text + " has no slot below 256");
          v.reset();
        }
        break;
      default: v = number(a, 0, bytes == 1 ? 0xFF : 0xFFFF); break;
    }
    if (!v) {
      // Takes the opcode back out; no operand byte has been added yet.
      code_.resize(code_.size() - 1);
      return;
    }
    if (bytes == 4) {
      put16(*v >> 16);
      put16(*v & 0xFFFF);
    } else if (bytes == 2) {
      put16(*v);
    } else {
      code_.push_back(uint8_t(*v));
    }
  }

  void directive(const std::vector<Token>& t) {
    const std::string& d = t[0].text;
    if (equalsNoCase(d, ".version")) {
      if (t.size() != 2) return error(".version takes one number");
      if (auto v = number(t[1], 0, UINT32_MAX)) version_ = *v;
      // build depends on this check: a version without a layout is an error, so build is not
      // reached with one.
      if (!layoutOf(version_)) error("the older formats are versions 1976, 1982, 1999 and 2000");
      return;
    }
    for (const HeaderDirective& h : kHeaderDirectives) {
      if (!equalsNoCase(d, h.name)) continue;
      if (t.size() != 2) return error(d + " takes one number");
      if (auto v = number(t[1], 0, UINT32_MAX)) headerWords_[h.field] = *v;
      return;
    }
    if (equalsNoCase(d, ".header")) {
      std::vector<uint8_t> bytes;
      std::optional<uint32_t> at = t.size() >= 2 ? number(t[1], 0, kHeaderSize - 1) : std::nullopt;
      // The end is checked here because build copies the patch without looking: offset 38 has room
      // for 2 bytes, not 3.
      if (!at || !hexBytes(t, 2, bytes) || *at + bytes.size() > kHeaderSize)
        return error(".header takes an offset and hex bytes that end inside the 40-byte header");
      headerPatches_.push_back({*at, bytes});
      return;
    }
    if (equalsNoCase(d, ".float")) {
      if (t.size() != 2) return error(".float takes one float");
      // Appended without a search, so repeated values keep their own indexes and the table follows
      // the source order.
      if (auto bits = floatBits(t[1])) floats_.push_back(*bits);
      return;
    }
    if (equalsNoCase(d, ".string")) {
      if (t.size() != 2 || !t[1].quoted) return error(".string takes one string literal");
      // Also appended without a search; a later CString literal with the same text will find it.
      pool_ += t[1].units;
      pool_ += u'\0';
      return;
    }
    if (equalsNoCase(d, ".global")) {
      if (t.size() != 3) return error(".global takes a type and a cell count");
      std::optional<uint32_t> type;
      for (uint32_t i = 0; i < 4; ++i)
        if (equalsNoCase(t[1].text, kTypeNames[i])) type = i;
      // A type that is not one of the four names may be given as a number, so unknown type codes
      // can be written.
      if (!type) type = number(t[1], 0, UINT32_MAX);
      if (auto n = number(t[2], 0, UINT32_MAX); type && n) ranges_.push_back({*type, *n});
      return;
    }
    if (equalsNoCase(d, ".resource")) {
      std::optional<uint32_t> id = t.size() >= 3 ? number(t[1], INT32_MIN, UINT32_MAX) : std::nullopt;
      if (!id || !t[2].quoted) return error(".resource takes an id, a quoted name and hex bytes or file \"PATH\"");
      Res r{*id, t[2].units, {}};
      if (t.size() == 5 && t[3].text == "file" && t[4].quoted) {
        // The path is taken from the source spelling without its quotes, so escapes in it are not
        // decoded. A relative path starts at the source file's folder, while an absolute one
        // replaces that folder.
        const auto path = std::filesystem::path(file_).parent_path() / std::string(t[4].text.substr(1, t[4].text.size() - 2));
        std::ifstream in(path, std::ios::binary);
        if (!in) return error("cannot read the resource file " + path.string());
        r.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      } else if (!hexBytes(t, 3, r.data)) {
        return error(".resource data must be hex bytes or file \"PATH\"");
      }
      resources_.push_back(std::move(r));
      return;
    }
    std::vector<uint8_t> bytes;
    if (equalsNoCase(d, ".bytes") || equalsNoCase(d, ".trailer") || equalsNoCase(d, ".image")) {
      if (!hexBytes(t, 1, bytes)) return error(d + " takes hex bytes");
      // These bytes join the code at the current position, so labels after them move along.
      if (equalsNoCase(d, ".bytes")) code_.insert(code_.end(), bytes.begin(), bytes.end());
      else if (equalsNoCase(d, ".trailer")) trailer_.insert(trailer_.end(), bytes.begin(), bytes.end());
      else {
        // The image exists once the directive is seen, so .image without bytes gives an empty
        // file. Further .image lines add to it.
        if (!image_) image_.emplace();
        image_->insert(image_->end(), bytes.begin(), bytes.end());
      }
      return;
    }
    error("unknown directive " + d);
  }

  void statement(std::string_view text) {
    std::vector<Token> t;
    std::string why;
    if (!tokenize(text, t, why)) return error(why);
    // Several labels may stand before one statement and share its offset. The size test keeps a
    // lone colon from becoming a label with no name.
    while (!t.empty() && !t[0].quoted && t[0].text.size() > 1 && t[0].text.back() == ':') {
      const std::string name = t[0].text.substr(0, t[0].text.size() - 1);
      // emplace keeps the first definition when a name is repeated.
      if (!labels_.emplace(name, uint32_t(code_.size())).second) error("label " + name + " defined twice");
      t.erase(t.begin());
    }
    if (t.empty()) return;
    if (t[0].text[0] == '.') return directive(t);
    if (auto op = opcodeNamed(t[0].text)) return instruction(*op, t);
    error("unknown instruction " + t[0].text);
  }

  std::vector<uint8_t> build() const {
    const Layout layout = *layoutOf(version_);
    std::vector<uint8_t> out(kHeaderSize, 0);
    // Writes the directive's value if there is one, otherwise the computed one.
    auto word = [&](HeaderField f, uint32_t fallback) {
      auto it = headerWords_.find(f);
      writeU32(&out[f], it == headerWords_.end() ? fallback : it->second);
    };
    uint32_t cells = 0;
    // A range with count 0 still takes one cell, so counts 3, 0 and 2 add up to 6.
    for (const GlobalRange& r : ranges_) cells += r.count ? r.count : 1;
    writeU32(&out[hfVersion], version_);
    const bool early = layout == Layout::early;
    word(hfCodeSize, uint32_t(code_.size()));
    // In the early layout the header carries the section sizes: bytes for the floats and ranges (3
    // floats give 12), units for the pool. In the other layout these words default to 0 and a
    // count stands before each section instead.
    word(hfFloatTableSize, early ? uint32_t(floats_.size() * 4) : 0);
    word(hfGlobalTableSize, early ? uint32_t(ranges_.size() * kEarlyRangeSize) : 0);
    word(hfPoolLength, early ? uint32_t(pool_.size()) : 0);
    word(hfCellCount, cells);
    auto u32 = [&](uint32_t v) {
      out.resize(out.size() + 4);
      writeU32(&out[out.size() - 4], v);
    };
    auto units = [&](const std::u16string& s) {
      for (char16_t c : s) out.push_back(uint8_t(c)), out.push_back(uint8_t(c >> 8));
    };
    if (!early) u32(uint32_t(code_.size()));
    out.insert(out.end(), code_.begin(), code_.end());
    if (!early) u32(uint32_t(floats_.size()));
    for (uint32_t f : floats_) u32(f);
    if (!early) u32(uint32_t(pool_.size()));
    units(pool_);
    if (!early) u32(uint32_t(ranges_.size()));
    for (const GlobalRange& r : ranges_) {
      const size_t at = out.size();
      // The record starts as zeros, and just the type and count words are filled, at offsets that
      // depend on the layout.
      out.resize(at + (early ? kEarlyRangeSize : kLateRangeSize), 0);
      writeU32(&out[at + (early ? 64 : 4)], r.type);
      writeU32(&out[at + (early ? 68 : 8)], r.count);
    }
    if (!early) {
      // Without resources this count is the only word written; otherwise the count is repeated at
      // the head of the directory.
      u32(uint32_t(resources_.size()));
      if (!resources_.empty()) {
        u32(uint32_t(resources_.size()));
        std::u16string names;
        for (const Res& r : resources_) {
          const size_t at = out.size();
          out.resize(at + kDirectoryEntrySize, 0);
          writeU32(&out[at], r.id);
          writeU32(&out[at + 4], uint32_t(r.data.size()));
          // Name positions count UTF-16 units in the joined names, zeros included: "ab" and "c"
          // start at 0 and 3.
          writeU32(&out[at + 8], uint32_t(names.size()));
          names += r.name;
          names += u'\0';
        }
        u32(uint32_t(names.size()));
        units(names);
        for (const Res& r : resources_) out.insert(out.end(), r.data.begin(), r.data.end());
      }
    }
    out.insert(out.end(), trailer_.begin(), trailer_.end());
    // Applied last so that a patch overrides any header word, the version included.
    for (const auto& [at, bytes] : headerPatches_)
      for (size_t i = 0; i < bytes.size(); ++i) out[at + i] = bytes[i];
    return out;
  }

  std::string_view source_;
  std::string file_;
  // Raised before a line is handled, so the first line is 1.
  int line_ = 0;
  std::vector<std::string> errors_;
  uint32_t version_ = 2000;
  // Keyed by the word's byte offset in the header; a repeated directive replaces the earlier
  // value.
  std::map<uint32_t, uint32_t> headerWords_;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> headerPatches_;
  std::vector<uint8_t> code_;
  std::vector<uint32_t> floats_;
  // The strings one after another, each followed by a zero unit.
  std::u16string pool_;
  std::vector<GlobalRange> ranges_;
  std::vector<Res> resources_;
  std::vector<uint8_t> trailer_;
  std::optional<std::vector<uint8_t>> image_;
  std::map<std::string, uint32_t> labels_;
  std::vector<Fixup> fixups_;
};

}  // namespace

// The first line with a statement decides, and blank or comment lines before it are skipped. A
// label in front of .version, or a line that cannot be tokenized, makes the answer no.
bool isV2Source(std::string_view source) {
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::vector<Token> t;
    std::string why;
    if (!tokenize(source.substr(start, end - start), t, why)) return false;
    if (!t.empty()) {
      if (t.size() != 2 || !equalsNoCase(t[0].text, ".version")) return false;
      std::optional<int64_t> v = integer(t[1].text);
      // The range is tested before the cast, as 4294969296 would otherwise wrap to 2000 and be
      // accepted.
      return v && *v >= 0 && *v <= UINT32_MAX && layoutOf(uint32_t(*v)).has_value();
    }
    start = end + 1;
  }
  return false;
}

AssembleResult assembleV2(std::string_view source, const std::string& fileName) {
  return Assembler(source, fileName).run();
}

}  // namespace tools
