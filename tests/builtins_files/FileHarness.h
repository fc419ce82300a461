// Runs the file builtins by name on a device with a fresh temporary root.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builtins/BuiltinTable.h"
#include "builtins/Runtime.h"
#include "builtins/data/files/FileBuiltins.h"
#include "platform/fs/FileSystem.h"
#include "vm/MachineAccess.h"

namespace files_test {

namespace stdfs = std::filesystem;

// The file builtins never touch applet memory.
class NoMemory : public vm::MachineAccess {
 public:
  // Memory access is refused throughout, so a builtin that began to depend on applet memory would
  // get failures here, not data.
  bool load(uint32_t, vm::Value&) override { return false; }
  bool store(uint32_t, const vm::Value&) override { return false; }
  uint32_t allocate(uint32_t) override { return 0; }
  bool free(uint32_t) override { return false; }
  void requestStop() override {}
  void setExitFunction(int32_t) override {}
};

inline vm::Value I(int32_t v) { return vm::Value::ofInt(v); }
inline vm::Value S(std::u16string_view v) { return vm::Value::ofString(v); }

// Reads through the host's own file system, bypassing the device one, so tests can compare what a
// builtin really left on disk. A file that cannot be opened reads as an empty string.
inline std::string readHost(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
inline void writeHost(const stdfs::path& p, const std::string& bytes) {
  // Binary mode keeps the bytes unchanged, and truncation drops any longer earlier content.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class FileBuiltinsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/velmarc-files-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base = tmpl;
    // One level below the temporary directory, so that removing base clears the device and
    // anything placed beside it.
    root = base / "device";
    files = platform::fs::FileSystem::open(root.string());
    ASSERT_TRUE(files);
    runtime.files = files.get();
    builtins::data::addFileBuiltins(table);
  }
  void TearDown() override {
    std::error_code ec;
    // The error code overload reports a failed removal without throwing, so cleanup does not fail
    // the test.
    stdfs::remove_all(base, ec);
  }

  // The reference returned is to the shared result, which the next call may overwrite.
  const vm::Value& call(const char* name, std::vector<vm::Value> args = {}) {
    int slot = table.find(name);
    EXPECT_GE(slot, 0) << name;
    const builtins::BuiltinSlot* s = table.slot(unsigned(slot));
    EXPECT_TRUE(s && s->fn) << name << " has no function";
    EXPECT_EQ(s ? s->argCount : 0, args.size()) << name;
    // The expectations above do not stop the test, so a missing function still has to be stepped
    // over here.
    if (s && s->fn) {
      builtins::Call c(args.data(), uint32_t(args.size()), result, machine, runtime);
      s->fn(c);
    }
    return result;
  }
  int32_t callInt(const char* name, std::vector<vm::Value> args = {}) {
    const vm::Value& r = call(name, std::move(args));
    // Checks the type as well, which catches a value of another type left from an earlier call.
    EXPECT_EQ(r.type(), vm::vtInt) << name;
    return r.asInt();
  }
  std::u16string callString(const char* name, std::vector<vm::Value> args = {}) {
    const vm::Value& r = call(name, std::move(args));
    EXPECT_EQ(r.type(), vm::vtString) << name;
    // Copies the text out, so the string stays valid when a later call replaces the result.
    return std::u16string(r.text());
  }

  stdfs::path base, root;
  // Owns the device's file system; the runtime is given only a raw pointer.
  std::unique_ptr<platform::fs::FileSystem> files;
  builtins::BuiltinTable table;
  NoMemory machine;
  builtins::Runtime runtime;
  vm::Value result;
};

}  // namespace files_test
