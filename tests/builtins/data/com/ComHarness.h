// Runs the automation builtins by name against the shipped servers and the test
// holder (tests/platform/com/holder), with a fresh device root, a class registry in
// memory and a recorder of the message boxes they show.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "builtins/BuiltinTable.h"
#include "builtins/Runtime.h"
#include "builtins/data/com/ComBuiltinState.h"
#include "builtins/data/com/ComBuiltins.h"
#include "platform/com/ComLibrary.h"
#include "platform/com/MemoryClassRegistry.h"
#include "platform/com/ShippedClasses.h"
#include "platform/fs/FileSystem.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WindowSystem.h"
#include "tests/builtins/data/Harness.h"

// Values compare by tag and the payload that the tag uses (the text for a string).
namespace vm {
inline bool operator==(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case vtInt: return a.asInt() == b.asInt();
    case vtChar: return a.asChar() == b.asChar();
    case vtFloat: return a.asFloat() == b.asFloat();
    case vtString: return a.text() == b.text();
    default: return true;
  }
}
inline void PrintTo(const Value& v, std::ostream* os) {
  switch (v.type()) {
    case vtInt: *os << "int " << v.asInt(); break;
    case vtChar: *os << "char " << v.asChar(); break;
    case vtFloat: *os << "float " << v.asFloat(); break;
    case vtString: *os << "string \"" << platform::text::utf16ToUtf8(v.text()) << "\""; break;
    default: *os << "type " << v.type();
  }
}
}  // namespace vm

namespace com_test {

namespace stdfs = std::filesystem;
using testing_data::C;
using testing_data::F;
using testing_data::I;
using testing_data::S;

struct Box {
  std::u16string caption, text;
  uint32_t style;
};

// Answers every message box with OK at once and keeps what it showed.
class BoxRecorder : public platform::ui::ModalHooks {
 public:
  platform::ui::ModalTicket opened(platform::ui::ModalRequest r) override {
    boxes.push_back({r.caption, r.text, r.style});
    platform::ui::ModalTicket t;
    t.answer = platform::ui::ModalAnswer{};
    t.answer->button = 1;
    return t;
  }
  void closed(int, const platform::ui::ModalAnswer&) override {}
  std::vector<Box> boxes;
};

class ComRig : public testing_builtins::CallsByName<ComRig, true> {
 public:
  ComRig() {
    char tmpl[] = "/tmp/velmarc-com-XXXXXX";
    EXPECT_NE(::mkdtemp(tmpl), nullptr);
    base = tmpl;
    files = platform::fs::FileSystem::open((base / "device").string());
    library = std::make_unique<platform::com::ComLibrary>(classes, files.get(),
                                                          std::vector<std::string>{SERVER_DIR, HOLDER_DIR});
    platform::com::enterShippedClasses(classes);
    runtime.files = files.get();
    runtime.state<builtins::data::ComBuiltinState>().library = library.get();
    builtins::data::addComBuiltins(table);
    platform::ui::resetForTests();
    platform::ui::setModalHooks(&recorder);
  }
  ~ComRig() {
    platform::ui::setModalHooks(nullptr);
    std::error_code ec;
    stdfs::remove_all(base, ec);
  }

  // A cell for results; its address.
  uint32_t cell(vm::Value initial = I(0)) {
    const uint32_t a = machine.allocate(2);
    machine.at(a) = initial;
    return a;
  }
  // A new object of a class; 0 when comcreate fails.
  int32_t create(std::u16string_view progId) {
    const uint32_t out = cell();
    return callInt("comcreate", {S(progId), I(int32_t(out))}) ? machine.at(out).asInt() : 0;
  }
  int32_t id(int32_t object, std::u16string_view name) {
    const uint32_t out = cell(I(-99));
    EXPECT_EQ(callInt("comgetid", {I(object), S(name), I(int32_t(out))}), 1) << std::string(name.begin(), name.end());
    return machine.at(out).asInt();
  }
  // Appends arguments; each is stored in a cell first and added with its type.
  void args(std::vector<std::pair<int32_t, vm::Value>> list) {
    EXPECT_EQ(callInt("comclearargs"), 1);
    for (auto& [type, value] : list) call("comaddarg", {I(type), I(int32_t(cell(value)))});
  }
  // cominvoke by member name; the result and what was stored.
  std::pair<int32_t, vm::Value> invoke(int32_t object, std::u16string_view name) {
    const uint32_t out = cell(I(-77));
    const int32_t r = callInt("cominvoke", {I(object), I(id(object, name)), I(int32_t(out))});
    return {r, machine.at(out)};
  }
  int32_t set(int32_t object, std::u16string_view name, vm::Value v) {
    return callInt("comsetprop", {I(object), I(id(object, name)), I(int32_t(cell(v)))});
  }
  std::pair<int32_t, vm::Value> get(int32_t object, std::u16string_view name) {
    const uint32_t out = cell(I(-77));
    const int32_t r = callInt("comgetprop", {I(object), I(id(object, name)), I(int32_t(out))});
    return {r, machine.at(out)};
  }
  int32_t release(int32_t object) { return callInt("comrelease", {I(object)}); }

  stdfs::path base;
  platform::com::MemoryClassRegistry classes;
  std::unique_ptr<platform::fs::FileSystem> files;
  std::unique_ptr<platform::com::ComLibrary> library;
  builtins::BuiltinTable table;
  testing_data::FakeMachine machine;
  builtins::Runtime runtime;
  vm::Value result;
  BoxRecorder recorder;
};

}  // namespace com_test
