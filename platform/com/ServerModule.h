// One loaded server library. Where a library may come from is fixed: a bare file
// name ("velmarc-dictionary.so") is looked for in the runtime's library folders
// only, and anything with a separator is a device path, read through the device
// file system (so it stays inside the device root) and loaded from a private
// copy in memory. No host path is ever loaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fs {
class FileSystem;
}

namespace platform::com {

// The runtime's library folders: the folder of the running program, then
// ../lib/velmarc beside it.
std::vector<std::string> runtimeLibraryFolders();

class ServerModule {
 public:
  // The library, or null when it is not found or does not load.
  static std::unique_ptr<ServerModule> load(std::u16string_view name, fs::FileSystem* files,
                                            const std::vector<std::string>& folders);
  ~ServerModule();
  ServerModule(const ServerModule&) = delete;
  ServerModule& operator=(const ServerModule&) = delete;

  // The export of that name, or null.
  void* symbol(const char* name) const;
  // Leaves the library loaded for good when this object goes: objects of its
  // classes may still be held.
  void keepLoaded() { kept_ = true; }

 private:
  ServerModule(void* handle, int memoryFd, std::string loadedName)
      : handle_(handle), memoryFd_(memoryFd), loadedName_(std::move(loadedName)) {}
  void* handle_;
  int memoryFd_;  // the in-memory copy of a device library, -1 for a runtime library
  std::string loadedName_;
  bool kept_ = false;
};

}  // namespace platform::com
