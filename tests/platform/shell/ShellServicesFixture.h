// A device on a fresh temporary root with its registry, and a program
// starter that records what the shell would start.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "platform/registry/Registry.h"
#include "platform/shell/ProgramStarter.h"
#include "platform/sys/RegistrySettings.h"
#include "platform/text/Utf8.h"

namespace shell_test {

namespace stdfs = std::filesystem;

// Stands in for the real starter: nothing is run. Each call adds one string to `started`, made of
// a kind word, a space and the argument as UTF-8, so startApplet of \a.exe records "applet
// \a.exe".
class RecordingStarter : public platform::shell::ProgramStarter {
 public:
  bool startApplet(std::u16string_view path) override { return record("applet " + utf8(path)); }
  bool startHelpViewer(std::u16string_view commandLine) override { return record("help " + utf8(commandLine)); }
  bool openOnHost(const std::string& hostPath) override { return record("host " + hostPath); }

  std::vector<std::string> started;
  // The answer all three starts give. A refused start is still recorded, so a test can see that it
  // was tried.
  bool succeed = true;

 private:
  static std::string utf8(std::u16string_view s) { return platform::text::utf16ToUtf8(s); }
  bool record(std::string what) {
    started.push_back(std::move(what));
    return succeed;
  }
};

class ShellDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/velmarc-shell-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base = tmpl;
    root = base / "device";
    files = platform::fs::FileSystem::open(root.string());
    ASSERT_TRUE(files);
    std::string error;
    registry = platform::registry::Registry::open(files->systemFolder(), &error);
    ASSERT_TRUE(registry) << error;
    // Takes a raw pointer, so the registry has to be opened first and outlive the settings.
    settings = std::make_unique<platform::sys::RegistrySettings>(registry.get());
  }
  void TearDown() override {
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    stdfs::remove_all(base, ec);
  }
  // A host file under the root, at a device path written with slashes.
  stdfs::path put(const std::string& path, const std::string& bytes = "x", bool executable = false) {
    // `path` has to be relative: joining one with a leading slash would drop `root` and write to
    // the host's own tree.
    stdfs::path p = root / path;
    stdfs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before anyone opens it.
    std::ofstream(p, std::ios::binary) << bytes;
    if (executable) stdfs::permissions(p, stdfs::perms::owner_exec, stdfs::perm_options::add);
    return p;
  }

  // Members are destroyed from the last to the first, so the settings go before the registry they
  // point to.
  stdfs::path base, root;
  std::unique_ptr<platform::fs::FileSystem> files;
  std::unique_ptr<platform::registry::Registry> registry;
  std::unique_ptr<platform::sys::RegistrySettings> settings;
  RecordingStarter starter;
};

}  // namespace shell_test
