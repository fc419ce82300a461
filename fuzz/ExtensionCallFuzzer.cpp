// libFuzzer target: the runtime's load-and-call path of extension libraries with
// records that a test library makes from the input. The library is loaded through
// the runtime's loader; a small program calls it with arguments of every kind and
// reads every cell and stack slot afterwards.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "extension/NativeLoader.h"
#include "vm/BuiltinDispatch.h"
#include "vm/Instruction.h"
#include "vm/Machine.h"

namespace {

using Feed = void (*)(const uint8_t*, size_t);

vm::Instruction op(vm::Op code, uint32_t word = 0) { return vm::Instruction::make(uint8_t(code), word); }
uint32_t call(uint32_t fn, uint32_t argc) { return fn | argc << 16 | 1u << 24; }

std::vector<vm::Instruction> program() {
  using vm::Op;
  return {op(Op::CInt, 7),    op(Op::CString, 0),     vm::Instruction::makeFloat(1.5), op(Op::LibraryCall, call(0, 3)),
          op(Op::LibraryCall, call(1, 0)), op(Op::CString, 1), op(Op::LibraryCall, call(2, 2)),
          op(Op::CChar, 65),  op(Op::LibraryCall, call(3, 1)), op(Op::LibraryCall, call(4, 4)),
          op(Op::Halt)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static extension::NativeLoader loader({RECORDS_LIBRARY_DIR}, nullptr);
  vm::Machine machine(nullptr, nullptr);
  for (int i = 0; i < 10; ++i) {
    uint32_t cell = machine.allocate(1);
    machine.store(cell, i % 2 ? vm::Value::ofString(u"cell") : vm::Value::ofInt(i));
  }
  std::vector<vm::NativeLibrary> libraries{{u"reserved", nullptr}, {u"records", nullptr}};
  loader.load(libraries[1], machine);
  if (!libraries[1].entry) __builtin_trap();
  // The module and the handle below share the library, which stays loaded.
  static Feed feed = reinterpret_cast<Feed>(dlsym(dlopen((std::string(RECORDS_LIBRARY_DIR) + "/librecords.so").c_str(),
                                                        RTLD_NOW | RTLD_NOLOAD), "RecordsFeed"));
  feed(data, size);
  machine.load(vm::Program{{}, program(), {u"text", u"\xD800 lone"}, std::move(libraries)});
  machine.run();
  vm::Value v;
  uint64_t sum = 0;
  for (uint32_t a = 0; a < 12; ++a)
    if (machine.load(a, v)) sum += v.text().size() + v.type();
  for (size_t i = 0; i < machine.stackSize(); ++i) sum += machine.stackAt(i).text().size();
  feed(nullptr, 0);
  return int(sum & 0);
}
