/*
 * Finds the window module near the running program, loads it and has its entry point make the
 * display. The search runs once per process and its outcome is kept, so after a failed load later
 * calls report the same reason without trying again.
 */
#include "platform/display/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace platform::display {

namespace {

namespace fs = std::filesystem;

struct Entry {
  OpenWindowDisplay open = nullptr;
  std::string failure;  // why there is none
};

Entry load() {
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {nullptr, "cannot find the running program: " + ec.message()};
  const fs::path dir = program.parent_path();
  for (const fs::path& folder : {dir, dir / ".." / "lib" / "velmarc"}) {
    fs::path file = folder / kWindowModuleFile;
    // A missing file moves the search on to the next folder, but a file that exists and fails to
    // load ends it with that reason.
    if (!fs::exists(file, ec)) continue;
    // RTLD_NOW makes unresolved functions fail here, where the reason can be reported, and not at
    // their first call.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return {nullptr, dlerror()};
    auto open = reinterpret_cast<OpenWindowDisplay>(dlsym(module, kWindowModuleEntry));
    if (!open) return {nullptr, file.string() + ": no " + kWindowModuleEntry};
    return {open, ""};
  }
  return {nullptr, std::string("no ") + kWindowModuleFile + " beside " + program.string()};
}

// Loaded once and never unloaded: the display it opens outlives every caller.
const Entry& entry() {
  static const Entry loaded = load();
  return loaded;
}

}  // namespace

std::unique_ptr<Display> openWindowDisplay(const DisplayOptions& options, std::string& error) {
  const Entry& e = entry();
  if (!e.open) {
    error = e.failure;
    return nullptr;
  }
  return std::unique_ptr<Display>(e.open(options, error));
}

}  // namespace platform::display
