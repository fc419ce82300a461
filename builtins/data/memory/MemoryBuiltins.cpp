#include "builtins/data/memory/MemoryBuiltins.h"

#include "applet/ResourceName.h"
#include "builtins/Runtime.h"

namespace builtins::data {

namespace {

void mallocBuiltin(Call& call) {
  const uint32_t n = uint32_t(call.argInt(0));
  call.resultInt(n == 0 ? 0 : int32_t(call.machine().allocate(n)));
}

void freeBuiltin(Call& call) { call.machine().free(uint32_t(call.argInt(0))); }

// The zero value that settype stores for a type letter; unlisted letters give int.
vm::Value zeroOfLetter(char16_t letter) {
  switch (letter) {
    case u'c': return vm::Value::ofChar(0);
    case u'f': return vm::Value::ofFloat(0.0);
    case u's': return vm::Value::ofString(u"");
    default: return vm::Value::ofInt(0);
  }
}

void settypeBuiltin(Call& call) {
  const uint32_t address = uint32_t(call.argInt(0));
  const int32_t n = call.argInt(1);
  const vm::Value zero = zeroOfLetter(call.argChar(2));
  // The first cell that cannot be stored ends the work: nothing past it is
  // reachable in the same block, and a huge count must not spin on failures.
  int32_t stored = 1;
  for (int32_t i = 0; i < n && stored; ++i) stored = call.store(address + uint32_t(i), zero);
  call.resultInt(stored);
}

void typeofBuiltin(Call& call) {
  vm::Value v;
  char16_t letter = u'o';
  if (call.load(uint32_t(call.argInt(0)), v)) {
    switch (v.type()) {
      case vm::vtInt: letter = u'i'; break;
      case vm::vtChar: letter = u'c'; break;
      case vm::vtFloat: letter = u'f'; break;
      case vm::vtString: letter = u's'; break;
      default: break;
    }
  }
  call.resultChar(letter);
}

void memcpyBuiltin(Call& call) {
  const uint32_t destination = uint32_t(call.argInt(0));
  const uint32_t source = uint32_t(call.argInt(1));
  const int32_t n = call.argInt(2);
  if (n <= 0) return;
  // Upwards, one cell at a time: an overlapping destination above the source
  // repeats the first cells, as applets expect.
  int32_t copied = 0;
  vm::Value v;
  while (copied < n && call.load(source + uint32_t(copied), v) &&
         call.store(destination + uint32_t(copied), v)) {
    ++copied;
  }
  call.resultInt(copied);
}

void apppathBuiltin(Call& call) { call.resultString(call.runtime().appletPath); }

void restempnameBuiltin(Call& call) {
  call.resultString(applet::resourceTempName(call.runtime().appletPath, call.argInt(0)));
}

void sethookBuiltin(Call& call) {
  const int32_t slot = call.argInt(0);
  if (slot < 1 || slot > 4) {
    call.resultInt(0);
    return;
  }
  call.resultInt(1);  // the device keeps the hook; nothing here calls it
}

void onexitBuiltin(Call& call) { call.machine().setExitFunction(call.argInt(0)); }

}  // namespace

void addMemoryBuiltins(BuiltinTable& table) {
  table.set(Slot::malloc, mallocBuiltin);
  table.set(Slot::free, freeBuiltin);
  table.set(Slot::settype, settypeBuiltin);
  table.set(Slot::typeof, typeofBuiltin);
  table.set(Slot::memcpy, memcpyBuiltin);
  table.set(Slot::apppath, apppathBuiltin);
  table.set(Slot::restempname, restempnameBuiltin);
  table.set(Slot::sethook, sethookBuiltin);
  table.set(Slot::onexit, onexitBuiltin);
}

}  // namespace builtins::data
