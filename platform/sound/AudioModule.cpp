/*
 * Finds the sound module relative to the running program's own path, not the working directory,
 * loads it, and lets its entry point create the device, which the caller then owns.
 */
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/sound/AudioOutput.h"

namespace platform::sound {

std::unique_ptr<AudioOutput> openAudioOutput(std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "cannot find the running program: " + ec.message();
    return nullptr;
  }
  for (const fs::path& folder : {program.parent_path(), program.parent_path() / ".." / "lib" / "velmarc"}) {
    const fs::path file = folder / kAudioModuleFile;
    if (!fs::exists(file, ec)) continue;
    // Kept loaded: the sound device it opens may outlive its caller.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto open = module ? reinterpret_cast<OpenAudioOutput>(dlsym(module, kAudioModuleEntry)) : nullptr;
    // A module that exists but does not load, or lacks the entry point, ends the search; the
    // second folder is tried only when the first has no such file.
    if (!open) {
      error = module ? file.string() + ": no " + kAudioModuleEntry : dlerror();
      return nullptr;
    }
    return std::unique_ptr<AudioOutput>(open(error));
  }
  error = std::string("no ") + kAudioModuleFile + " beside " + program.string();
  return nullptr;
}

}  // namespace platform::sound
