#include "tools/reference/Reference.h"

#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "builtins/BuiltinTable.h"
#include "builtins/SlotList.h"
#include "builtins/StandardBuiltins.h"
#include "builtins/interaction/EventCodes.h"
#include "builtins/interaction/MessageBoxKinds.h"
#include "tools/reference/BuiltinNotes.h"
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

std::string row(const std::vector<std::string>& cells) {
  std::string out = "|";
  for (const std::string& c : cells) out += " " + c + " |";
  return out + "\n";
}

// A table's header row and its rule.
std::string header(const std::vector<std::string>& names) {
  std::string out = row(names) + "|";
  for (size_t i = 0; i < names.size(); ++i) out += "---|";
  return out + "\n";
}

std::string noteTable(const std::string& keyName, const std::string& meaningName, std::span<const NoteRow> rows) {
  std::string out = header({keyName, meaningName});
  for (const NoteRow& r : rows) out += row({cell(r.key), cell(r.meaning)});
  return out;
}

constexpr char kIntro[] = R"(# VelmarC reference

Written by `velmarc-reference` from the opcode table (`vm/Opcodes.h`, with the
notes of `tools/reference/OpcodeNotes.h`), the builtin slot list
(`builtins/SlotList.h`), the builtin table that `vcshell` runs with
(`builtins::addStandardBuiltins`) and the tables of `tools/reference/BuiltinNotes.h`
and `builtins/interaction`. Do not edit it: `cmake --build build/release --target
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

"Here" says whether this runtime provides the builtin. Calling one that it does
not ("not yet") shows "The builtin NAME (slot N) is not available in this runtime
yet" and ends the run with a runtime error.

)";

constexpr char kEventIntro[] = R"(
### Event codes

What `nextevent` and `eventdetail` return, and which builtins then give the
event's details. For every event taken, `evcontrol` gives the id of the window it
came to (1 the main window, 2 the console, a control's own id) unless the row
says otherwise.

)";

constexpr char kEventOther[] = R"(
Any other code is one that `postevent` queued, returned as it was given; a posted
code that equals the number of a window message that the runtime translates comes
back translated.
)";

constexpr char kMessageBoxIntro[] = R"(
### Message boxes

The icon kind (third argument) and the button kind (fourth argument) of
`messagebox`:

)";

constexpr char kFileIntro[] = R"(
### Files

The text mode (second argument) of `fileopen` and `fileopen2`, kept for the handle
until `fileclose`:

)";

constexpr char kPortIntro[] = R"(
### Ports

The line-settings string of `seropen`, `iropen`, `serportopen` and `serportopen2`:
the first five characters, each position with its own meaning (`8N1N`: 8 data bits,
no parity, one stop bit, no flow control). A character a position does not know
keeps the port's setting.

)";

constexpr char kSystemIntro[] = R"(
### Sounds and system settings

The flags of `playsound` (second argument), added together:

)";

constexpr char kTimeIntro[] = R"(
### Time parts

`todate` and `fromdate` read or write nine ints at consecutive addresses;
`gettime`, `settime`, `fromfiletime` and `tofiletime` the first eight:

)";

std::string availabilityLine(const builtins::BuiltinTable& table) {
  unsigned named = 0, provided = 0;
  for (unsigned n = 0; n < table.size(); ++n) {
    const builtins::BuiltinSlot* s = table.slot(n);
    if (!s->name[0]) continue;
    ++named;
    if (s->fn) ++provided;
  }
  return "**" + std::to_string(provided) + " of the " + std::to_string(named) +
         " builtins are available in this runtime** (" + std::to_string(table.size()) +
         " slots, " + std::to_string(table.size() - named) +
         " of them empty); the builtin table below marks each one.\n\n";
}

std::string eventCodes() {
  std::string out = kEventIntro;
  out += header({"Code", "Event", "Details"});
#define VELMARC_REF_EVENT(code, name, event, details) out += row({#code, cell(event), cell(details)});
  VELMARC_EVENT_CODES(VELMARC_REF_EVENT)
#undef VELMARC_REF_EVENT
  return out + kEventOther;
}

// What a kind of one of the message-box tables shows.
std::string shows(std::span<const interaction::MessageBoxKind> kinds, int32_t kind, const char* other) {
  const interaction::MessageBoxKind* k = interaction::findMessageBoxKind(kinds, kind);
  return k ? k->shows : other;
}

std::string messageBoxKinds() {
  using namespace interaction;
  std::set<int32_t> kinds;
  for (const MessageBoxKind& k : kMessageBoxIcons) kinds.insert(k.kind);
  for (const MessageBoxKind& k : kMessageBoxButtons) kinds.insert(k.kind);
  std::string out = kMessageBoxIntro;
  out += header({"Kind", "Icon kind shows", "Button kind shows"});
  for (int32_t k : kinds)
    out += row({std::to_string(k), shows(kMessageBoxIcons, k, kMessageBoxOtherIcon),
                shows(kMessageBoxButtons, k, kMessageBoxOtherButtons)});
  out += row({"any other", kMessageBoxOtherIcon, kMessageBoxOtherButtons});
  out += "\nIts result, by the button chosen:\n\n";
  out += header({"Button", "Result"});
  for (const MessageBoxAnswer& a : kMessageBoxAnswers) out += row({a.button, std::to_string(a.result)});
  return out;
}

std::string fileModes() {
  std::string out = kFileIntro;
  out += noteTable("Mode", "The file holds", kFileTextModes);
  out += "\nThe open flags (third argument), a bit set:\n\n";
  out += noteTable("Flags", "Opening", kFileOpenFlags);
  return out + "\n" + kFileNote + "\n";
}

std::string portNotes() {
  std::string out = kPortIntro;
  out += noteTable("Position: character", "Setting", kPortSettings);
  out += "\nEvent bits, for `sersetmask`, `sergetmask` and the result of `serwait` (and wParam of event 12):\n\n";
  out += noteTable("Bit", "Event", kPortEvents);
  out += "\nError bits of `sererrors`:\n\n";
  out += noteTable("Bit", "Error", kPortErrors);
  return out + "\n" + kPortNote + "\n";
}

std::string timeParts() {
  std::string out = kTimeIntro;
  out += noteTable("Address", "Part", kTimeParts);
  return out + "\n" + kTimeNote + "\n";
}

std::string systemNotes() {
  std::string out = kSystemIntro;
  out += noteTable("Flag", "Meaning", kSoundFlags);
  out += "\nThe settings of `getsysparam` and `setsysparam`:\n\n";
  out += noteTable("Setting", "Meaning", kSystemSettings);
  return out + "\n" + kSystemNote + "\n";
}

}  // namespace

std::string referenceMarkdown() {
  builtins::BuiltinTable table;
  builtins::addStandardBuiltins(table);
  std::string out = kIntro;
  out += availabilityLine(table);
  out += kOpcodeIntro;
  out += header({"Code", "Name", "Operand", "Stack", "Meaning"});
  for (size_t i = 0; i < std::size(kOpcodes); ++i) {
    const OpcodeNote& n = kNotes[i];
    out += row({std::to_string(kOpcodes[i].code), std::string("`") + n.name + "`", cell(n.operand), cell(n.stack),
                cell(n.meaning)});
  }
  out += kBuiltinIntro;
  out += header({"Slot", "Name", "Args", "Arguments", "Result", "Meaning", "Here"});
  for (const SlotRow& s : kSlots) {
    bool empty = s.name[0] == '\0';
    const char* here = empty ? "-" : table.slot(s.slot)->fn ? "yes" : "not yet";
    out += row({std::to_string(s.slot), empty ? "(empty)" : std::string("`") + s.name + "`",
                std::to_string(s.argCount), cell(s.arguments), cell(s.result),
                empty ? "no function: calling it is a runtime error" : cell(s.meaning), here});
  }
  out += eventCodes();
  out += messageBoxKinds();
  out += fileModes();
  out += portNotes();
  out += timeParts();
  out += systemNotes();
  return out;
}

}  // namespace tools
