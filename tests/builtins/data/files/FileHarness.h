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
#include "tests/builtins/CallsByName.h"
#include "tests/platform/fs/TempDevice.h"
#include "vm/MachineAccess.h"

namespace files_test {

namespace stdfs = std::filesystem;

using NoMemory = vm::NoMachineMemory;

inline vm::Value I(int32_t v) { return vm::Value::ofInt(v); }
inline vm::Value S(std::u16string_view v) { return vm::Value::ofString(v); }

using fs_test::readHost;
using fs_test::writeHost;

// The base class takes this fixture as its template argument and works on its members, which are
// protected; hence the friend declaration.
class FileBuiltinsFixture : public ::testing::Test,
                            public testing_builtins::CallsByName<FileBuiltinsFixture, true> {
  friend CallsByName<FileBuiltinsFixture, true>;

 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/velmarc-files-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base = tmpl;
    root = base / "device";
    files = platform::fs::FileSystem::open(root.string());
    ASSERT_TRUE(files);
    runtime.files = files.get();
    builtins::data::addFileBuiltins(table);
  }
  void TearDown() override {
    std::error_code ec;
    // With an error code remove_all reports failure instead of throwing, so a failed cleanup does
    // not fail the test.
    stdfs::remove_all(base, ec);
  }

  stdfs::path base, root;
  // Owns the file system that runtime.files points to; declared before runtime, it is destroyed
  // after it.
  std::unique_ptr<platform::fs::FileSystem> files;
  builtins::BuiltinTable table;
  NoMemory machine;
  builtins::Runtime runtime;
  // Kept between calls, so a builtin that sets no result leaves the previous one here.
  vm::Value result;
};

}  // namespace files_test
