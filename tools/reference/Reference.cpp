#include "tools/reference/Reference.h"

#include <string_view>

#include "builtins/SlotList.h"
#include "tools/reference/OpcodeNotes.h"
#include "vm/Opcodes.h"

namespace tools {

namespace {

struct OpcodeRow {
  unsigned code;
  const char* name;
  bool hasHandler;
};

struct OpcodeNote {
  const char* name;
  const char* operand;
  const char* stack;
  const char* meaning;
};

struct SlotRow {
  unsigned slot;
  const char* name;
  unsigned argCount;
  const char* arguments;
  const char* result;
  const char* meaning;
};

constexpr OpcodeRow kOpcodes[] = {
#define VELMARC_REF_OPCODE(code, name, operand, handler) {code, #name, handler != 0},
    VELMARC_OPCODES(VELMARC_REF_OPCODE)
#undef VELMARC_REF_OPCODE
};

constexpr OpcodeNote kNotes[] = {
#define VELMARC_REF_NOTE(name, operand, stack, meaning) {#name, operand, stack, meaning},
    VELMARC_OPCODE_NOTES(VELMARC_REF_NOTE)
#undef VELMARC_REF_NOTE
};

constexpr SlotRow kSlots[] = {
#define VELMARC_REF_SLOT(slot, name, argCount, arguments, result, meaning) \
  {slot, #name, argCount, arguments, result, meaning},
#define VELMARC_REF_EMPTY(slot, argCount, arguments, result, meaning) {slot, "", argCount, "", "", ""},
    VELMARC_BUILTIN_SLOTS(VELMARC_REF_SLOT, VELMARC_REF_EMPTY)
#undef VELMARC_REF_SLOT
#undef VELMARC_REF_EMPTY
};

constexpr bool notesMatchOpcodes() {
  if (std::size(kNotes) != std::size(kOpcodes)) return false;
  for (size_t i = 0; i < std::size(kOpcodes); ++i)
    if (kOpcodes[i].code != i || std::string_view(kOpcodes[i].name) != kNotes[i].name) return false;
  return true;
}
static_assert(notesMatchOpcodes(), "OpcodeNotes.h must have one entry per opcode, in code order");

// A table cell: pipes escaped, an empty text shown as a dash.
std::string cell(std::string_view text) {
  if (text.empty()) return "-";
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::string row(std::initializer_list<std::string> cells) {
  std::string out = "|";
  for (const std::string& c : cells) out += " " + c + " |";
  return out + "\n";
}

constexpr char kIntro[] = R"(# VelmarC reference

Written by `velmarc-reference` from the opcode table (`vm/Opcodes.h`, with the
notes of `tools/reference/OpcodeNotes.h`) and the builtin slot list
(`builtins/SlotList.h`). Do not edit it: `cmake --build build/release --target
reference` writes it again, and a test fails while it differs from the tables.
How to write a program with these is in `docs/assembly.md`.

)";

constexpr char kOpcodeIntro[] = R"(## Opcodes

Stack effects list the values from deeper to the top, before and after the arrow;
"a" is an address (an int), n the operand. Jump targets are offsets from the
enclosing function's `Link` (from 0 outside any function). Counts are signed: a
count of 0 or less does nothing. An opcode without a handler ends the run with
"runtime error at N NAME".

)";

constexpr char kBuiltinIntro[] = R"(
## Builtins

`LibraryCall SLOT` (or `LibraryCall name`) pops the call's arguments, the first
pushed being the first argument, calls the builtin, and then pushes exactly one
value: the machine's shared result. A builtin whose result is "none" leaves the
previous call's result there, so the call pushes that again; `Pop` it when it is
not needed. Builtins read each argument's payload as the type listed, without
converting: push ints, chars, floats and strings as listed (`ToInt`, `ToFloat`,
... convert). An address is an int: a global's name, or `WordPFP k` for a frame
slot. "Args" is the count the `LibraryCall name` form pushes.

)";

}  // namespace

std::string referenceMarkdown() {
  std::string out = kIntro;
  out += kOpcodeIntro;
  out += row({"Code", "Name", "Operand", "Stack", "Meaning"});
  out += "|---|---|---|---|---|\n";
  for (size_t i = 0; i < std::size(kOpcodes); ++i) {
    const OpcodeNote& n = kNotes[i];
    out += row({std::to_string(kOpcodes[i].code), std::string("`") + n.name + "`", cell(n.operand), cell(n.stack),
                cell(n.meaning)});
  }
  out += kBuiltinIntro;
  out += row({"Slot", "Name", "Args", "Arguments", "Result", "Meaning"});
  out += "|---|---|---|---|---|---|\n";
  for (const SlotRow& s : kSlots) {
    bool empty = s.name[0] == '\0';
    out += row({std::to_string(s.slot), empty ? "(empty)" : std::string("`") + s.name + "`",
                std::to_string(s.argCount), cell(s.arguments), cell(s.result),
                empty ? "no function: calling it is a runtime error" : cell(s.meaning)});
  }
  return out;
}

}  // namespace tools
