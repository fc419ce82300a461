#include "platform/display/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace platform::display {

namespace {

namespace fs = std::filesystem;

// Loaded once and never unloaded: the display it opens outlives every caller.
OpenWindowDisplay loadEntry(std::string& error) {
  static OpenWindowDisplay entry = nullptr;
  static std::string failure;
  static bool tried = false;
  if (tried) {
    error = failure;
    return entry;
  }
  tried = true;
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = failure = std::string("cannot find the running program: ") + ec.message();
    return nullptr;
  }
  const fs::path dir = program.parent_path();
  for (const fs::path& folder : {dir, dir / ".." / "lib" / "velmarc"}) {
    fs::path file = folder / kWindowModuleFile;
    if (!fs::exists(file, ec)) continue;
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      failure = dlerror();
      break;
    }
    entry = reinterpret_cast<OpenWindowDisplay>(dlsym(module, kWindowModuleEntry));
    if (!entry) failure = file.string() + ": no " + kWindowModuleEntry;
    break;
  }
  if (!entry && failure.empty()) failure = std::string("no ") + kWindowModuleFile + " beside " + program.string();
  error = failure;
  return entry;
}

}  // namespace

std::unique_ptr<Display> openWindowDisplay(const DisplayOptions& options, std::string& error) {
  OpenWindowDisplay open = loadEntry(error);
  return std::unique_ptr<Display>(open ? open(options, error) : nullptr);
}

}  // namespace platform::display
