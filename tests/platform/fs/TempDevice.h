// A device on a fresh temporary root, with a folder beside it that no device path
// may reach, and small host-side helpers to look at both.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "platform/fs/FileSystem.h"
#include "tests/HostFile.h"

namespace fs_test {

namespace stdfs = std::filesystem;

inline std::string readHost(const stdfs::path& p) { return test_support::slurp(p); }

inline void writeHost(const stdfs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every path below `dir`, with file contents, links shown as their targets.
inline std::set<std::string> snapshot(const stdfs::path& dir) {
  std::set<std::string> out;
  for (auto& e : stdfs::recursive_directory_iterator(dir)) {
    std::string line = stdfs::relative(e.path(), dir).string();
    if (e.is_symlink()) line += " -> " + stdfs::read_symlink(e.path()).string();
    else if (e.is_regular_file()) line += " = " + readHost(e.path());
    out.insert(line);
  }
  return out;
}

class TempDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/velmarc-fs-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base = tmpl;
    root = base / "device";
    outside = base / "outside";
    stdfs::create_directories(outside);
    writeHost(outside / "secret.txt", "keep");
    std::string error;
    fs = platform::fs::FileSystem::open(root.string(), &error);
    ASSERT_TRUE(fs) << error;
  }
  void TearDown() override {
    fs.reset();
    std::error_code ec;
    stdfs::remove_all(base, ec);
  }

  // Writes a device file through the handle calls.
  void put(std::u16string_view path, const std::string& bytes) {
    using namespace platform;
    using namespace platform::fs;
    HANDLE h = fs->createFile(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(fs->writeFile(h, bytes.data(), DWORD(bytes.size()), &done));
    fs->closeHandle(h);
  }
  // Reads a device file through the handle calls; "<error N>" when it cannot be opened.
  std::string get(std::u16string_view path) {
    using namespace platform;
    using namespace platform::fs;
    HANDLE h = fs->createFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE) return "<error " + std::to_string(lastError()) + ">";
    std::string out(4096, '\0');
    DWORD done = 0;
    fs->readFile(h, out.data(), DWORD(out.size()), &done);
    fs->closeHandle(h);
    out.resize(done);
    return out;
  }

  stdfs::path base, root, outside;
  std::unique_ptr<platform::fs::FileSystem> fs;
};

}  // namespace fs_test
